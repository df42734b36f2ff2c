#include "collector/CanonicalName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <cstdint>
#include <stdexcept>

namespace {

bool IsInvisible(UChar32 c) {
    const int8_t type = u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    // Fillers and joiners that draw nothing; variation selectors stay, they choose a glyph.
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
           !u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR);
}

// Characters that draw as nothing, or only change the look of the one before: two names that
// differ by them alone look the same. Hangul fillers are default-ignorable, so invisible already.
bool IsBlankLooking(UChar32 c) {
    constexpr UChar32 kBrailleBlank = 0x2800;
    return IsInvisible(c) || c == kBrailleBlank || u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR);
}

// Without the dropped characters; every kind of space a plain space, runs of them one, none at
// either end.
icu::UnicodeString Tidied(std::string_view utf8, bool (*dropped)(UChar32)) {
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    icu::UnicodeString kept;
    bool spaceDue = false;
    for (int32_t i = 0; i < input.length(); i = input.moveIndex32(i, 1)) {
        const UChar32 c = input.char32At(i);
        if (u_isUWhiteSpace(c)) {
            spaceDue = !kept.isEmpty();
        } else if (!dropped(c)) {
            if (spaceDue) kept.append(u' ');
            spaceDue = false;
            kept.append(c);
        }
    }
    return kept;
}

void ThrowOnFailure(UErrorCode status) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
}

}  // namespace

std::string CanonicalName(std::string_view utf8) {
    if (NameKey(utf8).empty()) return {};
    const icu::UnicodeString kept = Tidied(utf8, IsInvisible);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString composed = U_SUCCESS(status) ? nfc->normalize(kept, status) : kept;
    std::string out;
    (U_SUCCESS(status) ? composed : kept).toUTF8String(out);
    return out;
}

std::string NameKey(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    ThrowOnFailure(status);
    const icu::UnicodeString folded = folding->normalize(Tidied(utf8, IsBlankLooking), status);
    const icu::LocalUSpoofCheckerPointer checker(uspoof_open(&status));
    ThrowOnFailure(status);
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(checker.getAlias(), 0, folded, skeleton, &status);
    ThrowOnFailure(status);
    std::string out;
    skeleton.toUTF8String(out);
    return out;
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    }
    return count;
}
