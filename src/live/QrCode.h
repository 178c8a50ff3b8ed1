#pragma once

#include <QString>

#include <vector>

namespace vantrell {

// A QR code as modules, for showing the results address to phones.
struct QrCode
{
    int size = 0; // modules across and down; 0 when the text cannot be encoded
    std::vector<bool> dark;

    bool isDark(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }

    static QrCode encode(const QString& text);
};

} // namespace vantrell
