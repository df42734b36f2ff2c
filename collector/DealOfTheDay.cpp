#include "collector/DealOfTheDay.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "game/Random.h"

std::string UtcDate(int64_t secondsSince1970) {
    const std::time_t time = secondsSince1970;
    std::tm utc{};
    gmtime_r(&time, &utc);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &utc);
    return date;
}

uint32_t DrawDealNumber() {
    // 31 random bits are uniform over 0..2^31 - 1; the two values outside the generator's range
    // are drawn again rather than folded in, which would make some numbers likelier.
    for (;;) {
        uint32_t bits = 0;
        const ssize_t got = getrandom(&bits, sizeof bits, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof bits)) {
            throw std::runtime_error(std::string("brak liczb losowych: ") + std::strerror(errno));
        }
        const uint32_t number = bits & 0x7FFF'FFFFU;
        if (number >= 1 && number <= kMaxRandomState) return number;
    }
}
