// The program's string resources by id.
#pragma once

// The application title, caption of every message box.
inline constexpr int AFX_IDS_APP_TITLE = 57344;

// The UTF-8 text of string resource `id`; "" for an id that names no string.
const char* LoadStringResource(int id);
