#pragma once

#include <string>

// One premium top-up offer, its four texts in the order the server sends them.
struct buy_list_struct {
    std::string entry_key;  // not shown
    std::string pic_suffix; // the picture "ui/yuanbao_" + pic_suffix + ".png"
    std::string label_head; // first in the offer's line
    std::string label_tail; // after text 32
};
