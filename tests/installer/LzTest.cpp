/*
 * Tests the LZ packer and unpacker and the branch filter on generated data. Every input must
 * unpack to itself. Repetitive input must shrink, random input may grow only a little, and a
 * damaged or short stream must fail without reading or writing outside its buffers.
 * BranchesToAbsolute followed by BranchesToRelative must give back the original bytes. A seeded
 * xorshift generator makes every input the same on each run.
 */
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <vector>

#include "installer/Lz.h"
#include "installer/LzPack.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A fixed sequence, the same on every machine.
class Random {
public:
    // The seed is scaled and 1 is added, so seed 0 gives state 1 and not 0. An xorshift step would
    // keep a state of 0 at 0 forever.
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    uint32_t state_;
};

Bytes RandomBytes(size_t size, uint32_t seed) {
    Random random(seed);
    Bytes out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(random.Next());
    return out;
}

// Bytes with the repeats of code and data: copies of earlier stretches at
// varied distances, with changed bytes between them.
Bytes RepetitiveBytes(size_t size, uint32_t seed) {
    Random random(seed);
    Bytes out;
    while (out.size() < size) {
        // One step in four adds a literal from 0 to 7, and so does every step until 16 bytes
        // exist. Choice 1 copies from 1 to 4 bytes back, choices 2 and 3 copy from anywhere
        // earlier, and choice 3 copies up to 600 bytes where the others copy up to 12.
        uint32_t choice = random.Next() % 4;
        if (choice == 0 || out.size() < 16) {
            out.push_back(static_cast<uint8_t>(random.Next() % 8));
            continue;
        }
        size_t distance = 1 + random.Next() % (choice == 1 ? 4 : out.size());
        if (distance > out.size())
            distance = out.size();
        size_t length = 1 + random.Next() % (choice == 3 ? 600 : 12);
        // The copy goes byte by byte, so a distance shorter than the length repeats what was just
        // copied: distance 1 with length 5 writes the last byte five times. The copy also stops at
        // size.
        for (size_t i = 0; i < length && out.size() < size; ++i)
            out.push_back(out[out.size() - distance]);
    }
    return out;
}

Bytes Unpacked(const Bytes& packed, size_t size, bool* ok = nullptr) {
    // The output buffer is exactly the expected size, and the flag reports whether the stream
    // unpacked to that size. The bytes are returned even when it didn't.
    Bytes out(size);
    bool done = LzUnpack(packed.data(), packed.size(), out.data(), out.size());
    if (ok)
        *ok = done;
    return out;
}

} // namespace

TEST(Lz, PackedBytesUnpackToThemselvesWhateverTheirKind) {
    std::vector<Bytes> inputs = {
        Bytes(),
        Bytes{42},
        Bytes(100000, 0xE8), // one match after another, each as long as they get
        RandomBytes(70000, 1),
        RepetitiveBytes(300000, 2),
        RepetitiveBytes(5000, 3),
    };
    Bytes text;
    // In every third round each word loses its last byte, either the blank or the final letter, so
    // the repeats come back at shifting distances.
    for (int i = 0; i < 2000; ++i)
        for (const char* word : {"Setup ", "installs ", "NXLIB32 ", "and ", "the ", "utility. "})
            text.insert(text.end(), word, word + strlen(word) - (i % 3 == 0 ? 1 : 0));
    inputs.push_back(text);
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Bytes& input = inputs[i];
        Bytes packed = LzPack(input.data(), input.size());
        bool ok = false;
        EXPECT_EQ(input, Unpacked(packed, input.size(), &ok)) << "input " << i;
        EXPECT_TRUE(ok) << "input " << i;
    }
}

TEST(Lz, RepeatsPackToAFractionAndRandomBytesGrowLittle) {
    Bytes repeats = RepetitiveBytes(300000, 4);
    // The limits are: repetitive data below 1/8 of its size, 100000 equal bytes below 100, and
    // random data under 2% larger, so 100000 bytes must pack to under 102000.
    EXPECT_LT(LzPack(repeats.data(), repeats.size()).size(), repeats.size() / 8);
    Bytes same(100000, 7);
    EXPECT_LT(LzPack(same.data(), same.size()).size(), 100u);
    Bytes random = RandomBytes(100000, 5);
    EXPECT_LT(LzPack(random.data(), random.size()).size(), random.size() + random.size() / 50);
}

TEST(Lz, DamagedOrShortStreamsFailInsideTheirBuffers) {
    Bytes input = RepetitiveBytes(20000, 6);
    Bytes packed = LzPack(input.data(), input.size());
    bool ok = true;

    Bytes cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    Unpacked(cut, input.size(), &ok);
    EXPECT_FALSE(ok) << "half the stream";

    Bytes first = packed;
    // A stream whose first byte is not 0 is refused.
    first[0] = 1;
    Unpacked(first, input.size(), &ok);
    EXPECT_FALSE(ok) << "a first byte that is not 0";

    Unpacked(packed, input.size() * 2, &ok);
    EXPECT_FALSE(ok) << "more bytes asked for than it holds";

    // Anything may come of a changed byte but a write or read outside the
    // buffers (the sanitizers watch), and a damaged stream rarely unpacks
    // to the very bytes.
    int same = 0;
    // Every seventh byte from index 1 is flipped with 0x5A, and at most 2 of these damaged streams
    // may still unpack to the exact input.
    for (size_t i = 1; i < packed.size(); i += 7) {
        Bytes changed = packed;
        changed[i] ^= 0x5A;
        Bytes out = Unpacked(changed, input.size(), &ok);
        if (ok && out == input)
            ++same;
    }
    EXPECT_LT(same, 3);
}

TEST(Lz, BranchFilterUndoesItselfOnAnyBytes) {
    // Mostly the bytes it decides on, so that its places crowd and overlap.
    const uint8_t alphabet[] = {0xE8, 0xE9, 0x00, 0xFF, 0x12};
    // There are 200 seeded inputs of 1 to 3000 bytes, with two bytes in three taken from the
    // alphabet.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        Random random(seed);
        Bytes input(1 + random.Next() % 3000);
        for (uint8_t& b : input)
            b = random.Next() % 3 ? alphabet[random.Next() % 5]
                                  : static_cast<uint8_t>(random.Next());
        Bytes bytes = input;
        BranchesToAbsolute(bytes.data(), bytes.size());
        BranchesToRelative(bytes.data(), bytes.size());
        ASSERT_EQ(input, bytes) << "seed " << seed;
    }
}

TEST(Lz, BranchFilterGivesCallsToOneTargetTheSameBytes) {
    // call target from 0x100 and from 0x2000: relative forward, then back.
    const uint32_t target = 0x1000;
    Bytes code(0x3000, 0x90);
    for (uint32_t at : {0x100u, 0x2000u}) {
        // The forward call at 0x100 gets 0x1000 − 0x105 = 0xEFB. The backward call at 0x2000 gets
        // 0x1000 − 0x2005 = 0xFFFFEFFB.
        uint32_t relative = target - (at + 5);
        code[at] = 0xE8;
        memcpy(&code[at + 1], &relative, 4);
    }
    BranchesToAbsolute(code.data(), code.size());
    // After the filter the three low bytes match at both places, while the fourth byte stays 0x00
    // and 0xFF as it was in the relative values.
    EXPECT_EQ(0, memcmp(&code[0x101], &code[0x2001], 3));
    EXPECT_EQ(0x00, code[0x104]);
    EXPECT_EQ(0xFF, code[0x2004]);
}
