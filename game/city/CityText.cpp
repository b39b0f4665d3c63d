/*
 * Looks up table texts and fills their placeholders by hand, copying everything else through
 * unchanged.
 */
#include "game/city/CityText.h"

#include "game/data/GameText.h"

std::string CityText::text(int n)
{
    return GameText::get(n);
}

std::string CityText::fill(const std::string& format, const std::vector<std::string>& values)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // With the single value 5, "%d/%d" becomes "5/%d", because no value is left for the second
        // mark.
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == 's') &&
            next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
