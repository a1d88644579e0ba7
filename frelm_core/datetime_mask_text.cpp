/*
 * Turns each bit set of a date-time mask into a short text and finds the lowest set hour. The
 * explicit instantiations at the end provide the six sizes the header declares as extern.
 */
#include "frelm_core/datetime_mask_text.h"

#include <cstdio>

namespace {

void appendNumber(std::string &text, const char *format, int64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(value));
    text += buffer;
}

} // namespace

template <std::size_t N>
std::string maskToString(const std::bitset<N> &bits, int32_t offset)
{
    if (bits.none())
        return "?";
    if (bits.all())
        return "*";
    std::string text;
    int64_t last = -2; // no selected index yet: never last + 1 of a real index
    bool runOpen = false;
    for (std::size_t k = 0; k < N; ++k) {
        if (!bits.test(k))
            continue;
        const int64_t index = static_cast<int64_t>(k);
        // Consecutive index: the run is extended and printed only when it ends.
        if (index == last + 1) {
            runOpen = true;
        } else {
            if (runOpen) {
                // Closes the previous run; bits 0, 1, 2 and 5 with offset 1 give "1", then "-3",
                // then ",6", so "1-3,6".
                appendNumber(text, "-%lld", last + offset);
                runOpen = false;
            }
            if (!text.empty())
                text += ',';
            appendNumber(text, "%lld", index + offset);
        }
        last = index;
    }
    // A run reaching the last set bit is closed here; bits 0-2 and 4-5 give "0-2,4-5".
    if (runOpen)
        appendNumber(text, "-%lld", last + offset);
    return text;
}

int32_t firstSetBit(const std::bitset<24> &bits)
{
    // Scans from hour 0 upward, so the lowest set index is returned.
    for (int32_t i = 0; i < 24; ++i)
        if (bits.test(static_cast<std::size_t>(i)))
            return i;
    return -1;
}

template std::string maskToString<100>(const std::bitset<100> &, int32_t);
template std::string maskToString<60>(const std::bitset<60> &, int32_t);
template std::string maskToString<31>(const std::bitset<31> &, int32_t);
template std::string maskToString<24>(const std::bitset<24> &, int32_t);
template std::string maskToString<12>(const std::bitset<12> &, int32_t);
template std::string maskToString<7>(const std::bitset<7> &, int32_t);
