/*
 * Turns a string id into a literal that callers never free.
 */
#include "res/StringTable.h"

const char* LoadStringResource(int id) {
    if (id == AFX_IDS_APP_TITLE) return "Zambrola";
    return "";
}
