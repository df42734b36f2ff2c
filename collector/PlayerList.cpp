#include "collector/PlayerList.h"

#include <unicode/alphaindex.h>
#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

void ThrowOnFailure(UErrorCode status) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
}

icu::UnicodeString Unicode(const std::string& utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
}

const icu::Locale kPolish("pl");

// The collator's sort key: comparing the keys' bytes orders the names as the collator does, far
// faster than comparing the names each time.
std::string SortKey(const icu::Collator& collator, const std::string& name) {
    const icu::UnicodeString text = Unicode(name);
    std::string key(static_cast<std::size_t>(collator.getSortKey(text, nullptr, 0)), '\0');
    collator.getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    return key;
}

// The letter's page: a name in ASCII, from its code points where it is not an ASCII letter.
std::string GroupFile(const icu::UnicodeString& label) {
    std::string file = "gracze-";
    for (int32_t i = 0; i < label.length(); i = label.moveIndex32(i, 1)) {
        const UChar32 c = label.char32At(i);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            file += static_cast<char>(c | 0x20);
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "u%04x", static_cast<unsigned>(c));
            file += hex;
        }
    }
    return file + ".html";
}

}  // namespace

std::vector<std::string> InPolishOrder(std::vector<std::string> names) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(kPolish, status));
    ThrowOnFailure(status);
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        std::string key = SortKey(*collator, name);
        keyed.emplace_back(std::move(key), std::move(name));
    }
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
    return names;
}

std::vector<PlayerGroup> ByInitialLetter(const std::vector<std::string>& ordered) {
    UErrorCode status = U_ZERO_ERROR;
    icu::AlphabeticIndex alphabet(kPolish, status);
    ThrowOnFailure(status);
    const std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index(
        alphabet.buildImmutableIndex(status));
    ThrowOnFailure(status);
    // By the letter's place in the alphabet; the collator of the index and the one of the order
    // agree, so each letter's names stay together and in order.
    std::map<int32_t, PlayerGroup> letters;
    PlayerGroup others{"inne", "gracze-inne.html", {}};
    for (const std::string& name : ordered) {
        const int32_t at = index->getBucketIndex(Unicode(name), status);
        ThrowOnFailure(status);
        const icu::AlphabeticIndex::Bucket* bucket = index->getBucket(at);
        if (bucket->getLabelType() != U_ALPHAINDEX_NORMAL) {
            others.names.push_back(name);
            continue;
        }
        auto [group, added] = letters.try_emplace(at);
        if (added) {
            bucket->getLabel().toUTF8String(group->second.label);
            group->second.file = GroupFile(bucket->getLabel());
        }
        group->second.names.push_back(name);
    }
    std::vector<PlayerGroup> groups;
    groups.reserve(letters.size() + 1);
    for (auto& [at, group] : letters) groups.push_back(std::move(group));
    if (!others.names.empty()) groups.push_back(std::move(others));
    return groups;
}
