#include "game/data/GameText.h"

#include "game/data/ReadStaticJson.h"

#include <algorithm>

std::string GameText::get(int n)
{
    return ReadStaticJson("txt.json").select_x_from_Json("txt", 1, 1, "Txt", n);
}

std::string GameText::fill_in(std::string text, const std::vector<std::string>& values)
{
    size_t from = 0;
    for (const std::string& value : values) {
        const size_t at = std::min(text.find("%d", from), text.find("%s", from));
        if (at == std::string::npos) {
            break;
        }
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
