#include "collector/CanonicalName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>

namespace {

bool IsInvisible(UChar32 c) {
    const int8_t type = u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    // Fillers and joiners that draw nothing; variation selectors stay, they choose a glyph.
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
           !u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR);
}

}  // namespace

std::string CanonicalName(std::string_view utf8) {
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    icu::UnicodeString kept;
    bool spaceDue = false;
    for (int32_t i = 0; i < input.length(); i = input.moveIndex32(i, 1)) {
        const UChar32 c = input.char32At(i);
        if (u_isUWhiteSpace(c)) {
            spaceDue = !kept.isEmpty();
        } else if (!IsInvisible(c)) {
            if (spaceDue) kept.append(u' ');
            spaceDue = false;
            kept.append(c);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString composed = U_SUCCESS(status) ? nfc->normalize(kept, status) : kept;
    std::string out;
    (U_SUCCESS(status) ? composed : kept).toUTF8String(out);
    return out;
}
