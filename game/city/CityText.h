#pragma once

#include <string>
#include <vector>

// Texts of "txt.json" for the city's screens.
class CityText {
public:
    // Text n of the table.
    static std::string text(int n);
    // Fills the "%d" and "%s" of a format from the text table with values, in
    // order. The format comes from a data file, so it is never handed to printf:
    // a conversion without a value stays as it is, extra values are dropped.
    static std::string fill(const std::string& format, const std::vector<std::string>& values);
};
