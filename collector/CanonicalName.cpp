#include "collector/CanonicalName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "storage/Cp1250.h"

namespace {

// The send-scores dialog takes names of this many characters; a UTF-8 save may hold each in up
// to four bytes.
constexpr std::size_t kNameCharacters = 100;
constexpr std::size_t kNameBufferSize = 4 * kNameCharacters + 1;

bool IsUtf8(std::string_view text) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

bool IsInvisible(UChar32 c) {
    const int8_t type = u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    // Fillers and joiners that draw nothing; variation selectors stay, they choose a glyph.
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
           !u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR);
}

// The first `characters` code points of valid UTF-8.
std::string FirstCharacters(const std::string& utf8, std::size_t characters) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    for (std::size_t n = 0; n < characters && i < length; ++n) U8_FWD_1(utf8.data(), i, length);
    return utf8.substr(0, static_cast<std::size_t>(i));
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

std::string SubmittedPlayerName(const profile::Snapshot& file) {
    const std::string value = file.ReadString("Ogolne", "Gracz", "", kNameBufferSize);
    if (IsUtf8(value)) return CanonicalName(FirstCharacters(value, kNameCharacters));
    // The game's own buffer holds this many Windows-1250 bytes.
    return CanonicalName(Cp1250ToUtf8(value.substr(0, kNameCharacters)));
}
