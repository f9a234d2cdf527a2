/*
 * Builds the fixed frequency list once and shares it by reference. The list is joined from a
 * linear run, three hand-written arrays and scaled copies of one decade, appended in rising order.
 * Position matters as much as value, because First and Last in the header are indices into the
 * finished list.
 */
#include "graphs/ResponseFrequencies.h"

#include <cmath>
#include <cstddef>

namespace {

// One decade from 100 Hz, 160 steps.
const float Decade[160] = {
    100, 101.5, 103, 104.5, 106, 107.5, 109, 110.5, 112, 113.5, 115, 116.5, 118, 120, 122, 123.5, 125, 126.5, 128, 130,
    132, 134, 136, 138, 140, 142.5, 145, 147.5, 150, 152.5, 155, 157.5, 160, 162.5, 165, 167.5, 170, 172.5, 175, 177.5,
    180, 182.5, 185, 187.5, 190, 192.5, 195, 197.5, 200, 203, 206, 209, 212, 215, 218, 221, 224, 227, 230, 233, 236,
    239, 243, 246, 250, 254, 258, 261, 265, 268, 272, 276, 280, 285, 290, 295, 300, 303, 307, 311, 315, 320, 325, 330,
    335, 340, 345, 350, 355, 360, 365, 370, 375, 381, 387, 393, 400, 406, 412, 418, 425, 431, 437, 443, 450, 456, 462,
    468, 475, 481, 487, 493, 500, 507, 515, 522, 530, 537, 545, 552, 560, 570, 580, 590, 600, 607, 615, 622, 630, 640,
    650, 660, 670, 680, 690, 700, 710, 720, 730, 740, 750, 762, 775, 787, 800, 812, 825, 837, 850, 862, 875, 887, 900,
    912, 925, 937, 950, 962, 975, 987};

// 20 to 98.7 Hz.
const float LowDecadeTop[112] = {
    20, 20.3, 20.6, 20.9, 21.2, 21.5, 21.8, 22.1, 22.4, 22.7, 23, 23.3, 23.6, 23.9, 24.3, 24.6, 25, 25.4, 25.8, 26.1,
    26.5, 26.8, 27.2, 27.6, 28, 28.5, 29, 29.5, 30, 30.3, 30.7, 31.1, 31.5, 32, 32.5, 33, 33.5, 34, 34.5, 35, 35.5, 36,
    36.5, 37, 37.5, 38.1, 38.7, 39.3, 40, 40.6, 41.2, 41.8, 42.5, 43.1, 43.7, 44.3, 45, 45.6, 46.2, 46.8, 47.5, 48.1,
    48.7, 49.3, 50, 50.7, 51.5, 52.2, 53, 53.7, 54.5, 55.2, 56, 57, 58, 59, 60, 60.7, 61.5, 62.2, 63, 64, 65, 66, 67,
    68, 69, 70, 71, 72, 73, 74, 75, 76.2, 77.5, 78.7, 80, 81.2, 82.5, 83.7, 85, 86.2, 87.5, 88.7, 90, 91.2, 92.5, 93.7,
    95, 96.2, 97.5, 98.7};

// Bridges the 0.1 Hz run that ends at 7.6 and the 10 Hz entry.
const float BelowTen[18] = {7.7, 7.9, 8, 8.1, 8.2, 8.4, 8.5, 8.6, 8.7, 8.9, 9, 9.1, 9.2, 9.4, 9.5, 9.6, 9.7, 9.9};

// Fills the table strictly in order; i runs through 77 + 18 + 48 = 143 entries before 20 Hz, which
// is why First is 143. Changing the length of an earlier part shifts First, Last and each later
// entry.
std::array<float, ResponseFrequencies::Count> makeTable()
{
    std::array<float, ResponseFrequencies::Count> table{};
    std::size_t i = 0;
    for (int tenth = 0; tenth <= 76; ++tenth)
        table[i++] = static_cast<float>(tenth / 10.0);
    for (float value : BelowTen)
        table[i++] = value;
    // 10 to 19.7 Hz: the next decade's first 48 values over ten, to 0.1 Hz below.
    for (int k = 0; k < 48; ++k)
        table[i++] = static_cast<float>(std::floor(Decade[k]) / 10.0);
    // These 112 entries complete the 160 of the decade that starts at 10 Hz, so 100 Hz lands at
    // index 255.
    for (float value : LowDecadeTop)
        table[i++] = value;
    // The copies start at indices 255, 415 and 575. Last = 623 is thus Decade[48] * 100 = 20000
    // Hz.
    for (float scale : {1.0f, 10.0f, 100.0f}) {
        for (float value : Decade) {
            // Only the third copy is cut short: 97 places remain, and the last takes Decade[96] *
            // 100 = 40000 Hz.
            if (i == table.size())
                break;
            table[i++] = value * scale;
        }
    }
    return table;
}

} // namespace

const std::array<float, ResponseFrequencies::Count>& ResponseFrequencies::table()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::array<float, Count> frequencies = makeTable();
    return frequencies;
}
