/*
 * Checks by brute force that operator< on cabinet and amplifier records is a strict weak order.
 * records() builds each combination of the listed brands, series and models, and
 * expectStrictWeakOrder() compares all pairs once and then tests the axioms over all triples. A
 * last test pins the ranks that brandRank() gives to own, ordinary and "Custom" brands.
 */
#include "tuning/AmplifierInfo.h"
#include "tuning/CabinetInfo.h"
#include "tuning/TuningOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Brands that meet every rule of the order: the own brands exactly and up to
// case, "Custom" exactly and up to case, bytes above ASCII, a prefix.
const std::vector<std::string> brands = {"Talveno", "talveno", "Ormun", "ORMUN", "Custom",     "custom", "CUSTOM",
                                         "Custo",   "Aldan",   "aldan", "Zed",   "\xC3\x84ra", ""};
const std::vector<std::string> orderTexts = {"A", "a", "B", "", "\xC3\xA9"};

template <class Info>
std::vector<Info> records()
{
    // 13 brands, 5 series and 2 models give 130 records. Fields other than these three keep their
    // defaults, so they cannot influence the result.
    std::vector<Info> all;
    for (const std::string& brand : brands) {
        for (const std::string& series : orderTexts) {
            for (const char* model : {"M", "m"}) {
                Info info;
                info.brand = brand;
                info.series = series;
                info.model = model;
                all.push_back(info);
            }
        }
    }
    return all;
}

std::string describe(const CabinetInfo& info)
{
    return info.brand + "/" + info.series + "/" + info.model;
}

std::string describe(const AmplifierInfo& info)
{
    return info.brand + "/" + info.series + "/" + info.model;
}

// Irreflexive, asymmetric, transitive, and incomparability transitive: what
// std::sort and std::map need. Stops at the first counter-example.
template <class Info>
void expectStrictWeakOrder(const std::vector<Info>& all)
{
    const std::size_t n = all.size();
    // Each pair is compared once, 130 * 130 = 16900 calls of operator<. The triple loop, about 2.2
    // million rounds, then only reads this table.
    std::vector<char> less(n * n);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            less[a * n + b] = all[a] < all[b];
    auto lt = [&](std::size_t a, std::size_t b) { return less[a * n + b] != 0; };
    // Incomparable means that neither record sorts before the other; their fields may still
    // differ, for instance in case.
    auto eq = [&](std::size_t a, std::size_t b) { return !lt(a, b) && !lt(b, a); };
    for (std::size_t a = 0; a < n; ++a) {
        ASSERT_FALSE(lt(a, a)) << describe(all[a]);
        for (std::size_t b = 0; b < n; ++b) {
            ASSERT_FALSE(lt(a, b) && lt(b, a)) << describe(all[a]) << " vs " << describe(all[b]);
            for (std::size_t c = 0; c < n; ++c) {
                if (lt(a, b) && lt(b, c)) {
                    ASSERT_TRUE(lt(a, c)) << describe(all[a]) << " < " << describe(all[b]) << " < " << describe(all[c]);
                }
                if (eq(a, b) && eq(b, c)) {
                    ASSERT_TRUE(eq(a, c)) << describe(all[a]) << " ~ " << describe(all[b]) << " ~ " << describe(all[c]);
                }
            }
        }
    }
}

TEST(TuningOrderProperty, CabinetOrderIsAStrictWeakOrder)
{
    expectStrictWeakOrder(records<CabinetInfo>());
}

TEST(TuningOrderProperty, AmplifierOrderIsAStrictWeakOrder)
{
    expectStrictWeakOrder(records<AmplifierInfo>());
}

TEST(TuningOrderProperty, BrandRanks)
{
    // Only the exact spelling earns rank 0 or 2. A case variant of either name falls back to rank
    // 1, like a foreign brand.
    EXPECT_EQ(0, brandRank("Ormun", OwnAmplifierBrand()));
    EXPECT_EQ(1, brandRank("ormun", OwnAmplifierBrand()));
    EXPECT_EQ(1, brandRank("custom", OwnAmplifierBrand()));
    EXPECT_EQ(2, brandRank("Custom", OwnAmplifierBrand()));
    EXPECT_EQ(0, brandRank(OwnSpeakerBrand(), OwnSpeakerBrand()));
}

} // namespace
