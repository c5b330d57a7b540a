#pragma once
// How the content scanner sorts bytes and words, for content_scan.cpp alone:
// the class of each byte, the classifiers that sort 64 bytes at once (by
// SSE2, or AVX2 where the processor has it), the bit tricks on their masks,
// the standard operators and what each takes and does, and the keys of an
// inline image's dictionary. Kept in an unnamed namespace: every use is
// inlined into the scanner's one source file, which alone includes this.

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How a byte starts (or goes on with) a token, as poppler reads content.
enum : unsigned char {
    kTokWhite,
    kTokNumber,   // 0-9 + - . (a number starts)
    kTokLetter,   // any other regular byte: an operator, true, false, null
    kTokSlash,
    kTokParen,
    kTokLess,
    kTokGreater,
    kTokOpenArray,
    kTokCloseArray,
    kTokPercent,
    kTokStray,    // ) { }: poppler makes each an (erroneous) operand
};

constexpr std::array<unsigned char, 256> kTok = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = kTokLetter;
    for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        t[c] = kTokWhite;
    for (unsigned char c = '0'; c <= '9'; ++c)
        t[c] = kTokNumber;
    for (unsigned char c : {'+', '-', '.'})
        t[c] = kTokNumber;
    t['/'] = kTokSlash;
    t['('] = kTokParen;
    t['<'] = kTokLess;
    t['>'] = kTokGreater;
    t['['] = kTokOpenArray;
    t[']'] = kTokCloseArray;
    t['%'] = kTokPercent;
    for (unsigned char c : {')', '{', '}'})
        t[c] = kTokStray;
    return t;
}();

// Bytes that go on with a number, a name or an operator.
constexpr std::array<bool, 256> kRegular = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = kTok[c] == kTokNumber || kTok[c] == kTokLetter;
    return t;
}();

inline bool isRegular(unsigned char c)
{
    return kRegular[c];
}

inline bool isWhite(unsigned char c)
{
    return kTok[c] == kTokWhite;
}

// Where a number that goes on at `j` ends (`len` when it goes on past
// them): digits and one point; after the point, minus signs are passed over
// as poppler passes over them. `point` tells whether it has one.
inline size_t numberEnd(const unsigned char* data, size_t j, size_t len, bool& point)
{
    for (;;) {
        while (j < len && unsigned(data[j] - '0') < 10u)
            ++j;
        if (j == len || !(data[j] == '.' ? !point : data[j] == '-' && point))
            return j;
        point = true;
        ++j;
    }
}

// Where a name or an operator that goes on at `j` ends, or `len`.
inline size_t regularEnd(const unsigned char* data, size_t j, size_t len)
{
    while (j < len && isRegular(data[j]))
        ++j;
    return j;
}

// The first of the bytes that end, nest or escape in a string, \ ( ), from
// `j` on; `len` when none is. Sixteen bytes are looked at a time where the
// processor can.
inline size_t nextStringMark(const unsigned char* data, size_t j, size_t len)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'), escape = _mm_set1_epi8('\\');
    for (; j + 16 <= len; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j));
        const int marks = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), _mm_cmpeq_epi8(v, escape)));
        if (marks)
            return j + size_t(__builtin_ctz(unsigned(marks)));
    }
#endif
    while (j < len && data[j] != '(' && data[j] != ')' && data[j] != '\\')
        ++j;
    return j;
}

// The first '>' from `j` on, which ends a hex string; `len` when none is.
// Sixteen bytes are looked at a time where the processor can: hex strings
// are mostly short, shorter than a call would cost.
inline size_t hexEnd(const unsigned char* data, size_t j, size_t len)
{
#if defined(__SSE2__)
    const __m128i greater = _mm_set1_epi8('>');
    for (; j + 16 <= len; j += 16) {
        const int marks = _mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j)), greater));
        if (marks)
            return j + size_t(__builtin_ctz(unsigned(marks)));
    }
#endif
    while (j < len && data[j] != '>')
        ++j;
    return j;
}

// The first byte from `j` on that opens or closes something inside an array
// or a dictionary, ( [ ] < > %; `len` when none is. Nothing else there counts:
// numbers, names, words and stray marks are elements of it.
inline size_t nextNestingMark(const unsigned char* data, size_t j, size_t len)
{
#if defined(__SSE2__)
    const __m128i paren = _mm_set1_epi8('('), open = _mm_set1_epi8('['), close = _mm_set1_epi8(']');
    const __m128i less = _mm_set1_epi8('<'), greater = _mm_set1_epi8('>'), percent = _mm_set1_epi8('%');
    for (; j + 16 <= len; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j));
        const __m128i m = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, paren), _mm_cmpeq_epi8(v, open)), _mm_cmpeq_epi8(v, close)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, less), _mm_cmpeq_epi8(v, greater)), _mm_cmpeq_epi8(v, percent)));
        if (const int marks = _mm_movemask_epi8(m))
            return j + size_t(__builtin_ctz(unsigned(marks)));
    }
#endif
    while (j < len && !std::memchr("([]<>%", data[j], 6))
        ++j;
    return j;
}

// The kinds of 64 bytes of content, a bit for each byte (bit k: byte k).
struct ByteKinds
{
    uint64_t white = 0;
    uint64_t numeric = 0;     // 0-9 and '.'
    uint64_t point = 0;
    uint64_t sign = 0;        // + -
    uint64_t slash = 0;
    uint64_t less = 0;
    uint64_t greater = 0;
    uint64_t open = 0;        // (
    uint64_t close = 0;       // )
    uint64_t escape = 0;      // backslash
    uint64_t openArray = 0;   // [
    uint64_t closeArray = 0;  // ]
    uint64_t other = 0;       // the other delimiters: { } %
};

#if defined(__SSE2__)
// Sixteen bytes at a time, with the instructions every x86-64 processor has.
inline ByteKinds byteKindsNarrow(const unsigned char* p)
{
    ByteKinds k;
    const auto eq = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const int shift = 16 * part;
        const auto put = [shift](uint64_t& kind, __m128i m) { kind |= uint64_t(uint32_t(_mm_movemask_epi8(m))) << shift; };
        const __m128i point = eq(v, '.');
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
        put(k.white, _mm_or_si128(_mm_or_si128(_mm_or_si128(eq(v, ' '), eq(v, '\n')), _mm_or_si128(eq(v, '\r'), eq(v, '\t'))),
                                  _mm_or_si128(eq(v, '\f'), eq(v, '\0'))));
        put(k.numeric, _mm_or_si128(digit, point));
        put(k.point, point);
        put(k.sign, _mm_or_si128(eq(v, '+'), eq(v, '-')));
        put(k.slash, eq(v, '/'));
        put(k.less, eq(v, '<'));
        put(k.greater, eq(v, '>'));
        put(k.open, eq(v, '('));
        put(k.close, eq(v, ')'));
        put(k.escape, eq(v, '\\'));
        put(k.openArray, eq(v, '['));
        put(k.closeArray, eq(v, ']'));
        put(k.other, _mm_or_si128(_mm_or_si128(eq(v, '{'), eq(v, '}')), eq(v, '%')));
    }
    return k;
}
#endif

#if defined(__x86_64__)
// A byte in each of the 32 lanes of a vector, for the wide classifier to
// compare with straight from memory.
struct alignas(32) Lanes
{
    unsigned char b[32];
};
constexpr Lanes lanesOf(unsigned char c)
{
    Lanes l{};
    for (unsigned char& x : l.b)
        x = c;
    return l;
}
constexpr Lanes kWhiteTable = [] {
    // White space by its low four bits (the space apart): the byte itself
    // comes back only for 0, 9, 10, 12 and 13.
    Lanes l = lanesOf(0xff);
    for (int half : {0, 16})
        for (int c : {0, 9, 10, 12, 13})
            l.b[half + c] = static_cast<unsigned char>(c);
    return l;
}();
alignas(32) constexpr Lanes kLanes[] = {
    lanesOf(' '), lanesOf('('), lanesOf(')'), lanesOf('\\'), lanesOf('['), lanesOf(']'), lanesOf('{'), lanesOf('}'), lanesOf('%'),
};
enum : int { kSpace, kOpen, kClose, kEscape, kOpenArray, kCloseArray, kOpenBrace, kCloseBrace, kPercent };

// Thirty-two bytes at a time, where the processor has the instructions.
__attribute__((target("avx2"))) inline __m256i lanes(int which)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(kLanes[which].b));
}

// The bits of the 64 bytes in two vectors, 32 in each.
__attribute__((target("avx2"))) inline uint64_t bitsOf(__m256i lo, __m256i hi)
{
    return uint32_t(_mm256_movemask_epi8(lo)) | uint64_t(uint32_t(_mm256_movemask_epi8(hi))) << 32;
}

// The bits of the 64 bytes equal to the byte of `which`.
__attribute__((target("avx2"))) inline uint64_t bitsEqual(__m256i lo, __m256i hi, int which)
{
    return bitsOf(_mm256_cmpeq_epi8(lo, lanes(which)), _mm256_cmpeq_epi8(hi, lanes(which)));
}

__attribute__((target("avx2"))) inline __m256i whiteOf(__m256i v)
{
    const __m256i table = _mm256_load_si256(reinterpret_cast<const __m256i*>(kWhiteTable.b));
    return _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v), _mm256_cmpeq_epi8(v, lanes(kSpace)));
}

// The kinds page text is mostly made of, a bit each, by the low and the
// high four bits of a byte: a byte is of a kind where the tables of both its
// halves have the kind's bit. The seldom delimiters, ( ) [ ] { } % and the
// backslash, are told apart later, where a block has any (the seldom bits
// also take in '|').
enum : unsigned char { kDigitBit = 1, kPointBit = 2, kSignBit = 4, kSlashBit = 8, kLessBit = 16, kGreaterBit = 32,
                       kSeldomBit = 64, kSeldomBit2 = 128 };
constexpr Lanes kKindsLow = [] {
    Lanes l{};
    for (int half : {0, 16}) {
        unsigned char* t = l.b + half;
        for (int c = 0; c <= 9; ++c)
            t[c] |= kDigitBit;  // 0x30-0x39
        t[0xE] |= kPointBit | kGreaterBit;  // 0x2E 0x3E
        t[0xB] |= kSignBit | kSeldomBit2;  // 0x2B [ {
        t[0xD] |= kSignBit | kSeldomBit2;  // 0x2D ] }
        t[0xF] |= kSlashBit;
        t[0xC] |= kLessBit | kSeldomBit2;  // 0x3C backslash |
        for (int c : {0x5, 0x8, 0x9})
            t[c] |= kSeldomBit;  // % ( )
    }
    return l;
}();
constexpr Lanes kKindsHigh = [] {
    Lanes l{};
    for (int half : {0, 16}) {
        unsigned char* t = l.b + half;
        t[0x2] = kPointBit | kSignBit | kSlashBit | kSeldomBit;
        t[0x3] = kDigitBit | kLessBit | kGreaterBit;
        t[0x5] = kSeldomBit2;
        t[0x7] = kSeldomBit2;
    }
    return l;
}();

// The kind bits of 32 bytes.
__attribute__((target("avx2"))) inline __m256i kindsOf(__m256i v)
{
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    const __m256i low = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(kKindsLow.b)),
                                            _mm256_and_si256(v, nibble));
    const __m256i high = _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(kKindsHigh.b)),
                                             _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    return _mm256_and_si256(low, high);
}

// The bytes of 64 that have the kind bit 1 << `Bit`.
template <int Bit>
__attribute__((target("avx2"))) inline uint64_t bitsOfKind(__m256i lo, __m256i hi)
{
    // Each byte's bit moves to its top bit, which the mask takes.
    return bitsOf(_mm256_slli_epi16(lo, 7 - Bit), _mm256_slli_epi16(hi, 7 - Bit));
}

// Also copies the 64 bytes to `copy`.
__attribute__((target("avx2"))) ByteKinds byteKindsWide(const unsigned char* p, unsigned char* copy)
{
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy), lo);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + 32), hi);
    const __m256i kindsLo = kindsOf(lo), kindsHi = kindsOf(hi);
    ByteKinds k;
    k.white = bitsOf(whiteOf(lo), whiteOf(hi));
    k.point = bitsOfKind<1>(kindsLo, kindsHi);
    k.numeric = k.point | bitsOfKind<0>(kindsLo, kindsHi);
    k.sign = bitsOfKind<2>(kindsLo, kindsHi);
    k.slash = bitsOfKind<3>(kindsLo, kindsHi);
    k.less = bitsOfKind<4>(kindsLo, kindsHi);
    k.greater = bitsOfKind<5>(kindsLo, kindsHi);
    if (_mm256_testz_si256(_mm256_or_si256(kindsLo, kindsHi), _mm256_set1_epi8(char(kSeldomBit | kSeldomBit2))))
        return k;  // none of the seldom delimiters
    k.open = bitsEqual(lo, hi, kOpen);
    k.close = bitsEqual(lo, hi, kClose);
    k.escape = bitsEqual(lo, hi, kEscape);
    k.openArray = bitsEqual(lo, hi, kOpenArray);
    k.closeArray = bitsEqual(lo, hi, kCloseArray);
    k.other = bitsEqual(lo, hi, kOpenBrace) | bitsEqual(lo, hi, kCloseBrace) | bitsEqual(lo, hi, kPercent);
    return k;
}
#endif

inline ByteKinds byteKindsPlain(const unsigned char* p)
{
    ByteKinds k;
    for (int b = 0; b < 64; ++b) {
        const unsigned char c = p[b];
        const uint64_t bit = uint64_t(1) << b;
        if (kTok[c] == kTokWhite)
            k.white |= bit;
        else if (unsigned(c - '0') < 10u)
            k.numeric |= bit;
        switch (c) {
        case '.': k.numeric |= bit; k.point |= bit; break;
        case '+': case '-': k.sign |= bit; break;
        case '/': k.slash |= bit; break;
        case '<': k.less |= bit; break;
        case '>': k.greater |= bit; break;
        case '(': k.open |= bit; break;
        case ')': k.close |= bit; break;
        case '\\': k.escape |= bit; break;
        case '[': k.openArray |= bit; break;
        case ']': k.closeArray |= bit; break;
        case '{': case '}': case '%': k.other |= bit; break;
        default: break;
        }
    }
    return k;
}

// Bit k set when an odd number of bits 0..k of `x` are.
inline uint64_t prefixParity(uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

#if defined(__x86_64__)
// The same by one carry-less multiplication, where the processor has it.
__attribute__((target("pclmul"))) inline uint64_t prefixParityWide(uint64_t x)
{
    const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(int64_t(x)), _mm_set1_epi8(-1), 0);
    return uint64_t(_mm_cvtsi128_si64(product));
}
#endif

inline int bitCount(uint64_t x)
{
    return __builtin_popcountll(x);
}

// The highest bit of `x` at or below `at`; -1 when it has none there.
inline int lastBitUpTo(uint64_t x, int at)
{
    if (at < 0)
        return -1;
    const uint64_t below = at >= 63 ? x : x & ((uint64_t(2) << at) - 1);
    return below ? 63 - __builtin_clzll(below) : -1;
}

// The highest bit of `x`, which has one.
inline int lastBit(uint64_t x)
{
    return 63 - __builtin_clzll(x);
}

// The lowest bit of `x`; 64 when it has none.
inline unsigned firstBit(uint64_t x)
{
    return x ? unsigned(__builtin_ctzll(x)) : 64u;
}

// The bits of `x` below bit `n` (all of them from 64 on).
inline uint64_t bitsBelow(uint64_t x, unsigned n)
{
    return n >= 64 ? x : x & ((uint64_t(1) << n) - 1);
}

#if defined(__x86_64__)
// The same by one instruction each, where the processor has them.
__attribute__((target("bmi"))) inline unsigned firstBitWide(uint64_t x)
{
    return unsigned(_tzcnt_u64(x));
}

__attribute__((target("bmi2"))) inline uint64_t bitsBelowWide(uint64_t x, unsigned n)
{
    return _bzhi_u64(x, n);
}
#endif

// What an operator does besides taking its operands.
enum OperatorAction : unsigned char { kNoAction, kSave, kRestore, kBeginImage, kBeginSection, kEndSection };

// The standard operators, with the operands each takes (-1: as many as its
// colour space has components; readers check no minimum).
struct OperatorInfo
{
    const char* name;
    signed char operands;
    OperatorAction action = kNoAction;
};
constexpr OperatorInfo kOperatorInfo[] = {
    {"\"", 3}, {"'", 1},  {"B", 0},   {"B*", 0},  {"BDC", 2, kBeginSection}, {"BI", 0, kBeginImage}, {"BMC", 1, kBeginSection},
    {"BT", 0}, {"BX", 0}, {"CS", 1},  {"DP", 2},  {"Do", 1}, {"EI", 0}, {"EMC", 0, kEndSection}, {"ET", 0}, {"EX", 0},
    {"F", 0},  {"G", 1},  {"ID", 0},  {"J", 1},   {"K", 4},  {"M", 1},  {"MP", 1},  {"Q", 0, kRestore},  {"RG", 3},
    {"S", 0},  {"SC", -1}, {"SCN", -1}, {"T*", 0}, {"TD", 2}, {"TJ", 1}, {"TL", 1}, {"Tc", 1}, {"Td", 2}, {"Tf", 2},
    {"Tj", 1}, {"Tm", 6}, {"Tr", 1},  {"Ts", 1},  {"Tw", 1}, {"Tz", 1}, {"W", 0},   {"W*", 0},  {"b", 0},   {"b*", 0},
    {"c", 6},  {"cm", 6}, {"cs", 1},  {"d", 2},   {"d0", 2}, {"d1", 6}, {"f", 0},   {"f*", 0},  {"g", 1},   {"gs", 1},
    {"h", 0},  {"i", 1},  {"j", 1},   {"k", 4},   {"l", 2},  {"m", 2},  {"n", 0},   {"q", 0, kSave}, {"re", 4}, {"rg", 3},
    {"ri", 1}, {"s", 0},  {"sc", -1}, {"scn", -1}, {"sh", 1}, {"v", 4},  {"w", 1},   {"y", 4},
};

// The bytes of a word of one to three bytes as one number (never 0).
inline uint32_t wordKey(const unsigned char* w, size_t n)
{
    uint32_t key = w[0];
    if (n > 1)
        key |= uint32_t(w[1]) << 8;
    if (n > 2)
        key |= uint32_t(w[2]) << 16;
    return key;
}

// The operators by a word's bytes as one number: the multiplier gives each
// operator a slot of its own, so that a word is looked up in one step.
struct OperatorTable
{
    struct Entry
    {
        uint32_t key = 0;
        signed char operands = -1;
        OperatorAction action = kNoAction;
    };
    std::array<Entry, 256> entries{};
    static constexpr size_t slot(uint32_t key) { return size_t((key * 4218859457u) >> 24); }
    constexpr OperatorTable()
    {
        for (const OperatorInfo& op : kOperatorInfo) {
            uint32_t key = 0;
            for (size_t i = 0; op.name[i]; ++i)
                key |= uint32_t(static_cast<unsigned char>(op.name[i])) << (8 * i);
            Entry& e = entries[slot(key)];
            if (e.key)
                throw "two operators share a slot";
            e = Entry{key, op.operands, op.action};
        }
    }
    // The operator `key`; for a word that is none, an entry that takes no
    // operands and does nothing.
    Entry find(uint32_t key) const
    {
        const Entry e = entries[slot(key)];
        return e.key == key ? e : Entry{};
    }
};
constexpr OperatorTable kOperators;

// What a word of one to three bytes may be, by its first two bytes (the
// first in the low byte), for the block reader: the operands its operator
// takes at the least (kTakes); kSaves for q, kRestores for Q; kActs where it
// may do anything else besides taking its operands; 0 for a word that is no
// operator. A word of three bytes is taken by the two it starts with: it
// takes what an operator of two bytes takes, and may act where an operator
// of three that acts starts with them (BDC, BMC, EMC), which is as much as
// it may ask or more. No word starts with a byte that is not regular: the
// index 0 is no operator.
constexpr unsigned char kTakes = 0x07, kRestores = 0x20, kSaves = 0x40, kActs = 0x80;
constexpr std::array<unsigned char, 65536> kWordDemands = [] {
    std::array<unsigned char, 65536> t{};
    for (const OperatorInfo& op : kOperatorInfo) {
        const auto b = [&op](size_t k) { return static_cast<unsigned char>(op.name[k]); };
        const unsigned char does = op.action == kNoAction ? 0 : op.action == kSave ? kSaves : op.action == kRestore ? kRestores : kActs;
        const unsigned char demand = static_cast<unsigned char>(std::max<int>(op.operands, 0) | does);
        if (!op.name[1]) {
            for (int next = 0; next < 256; ++next)
                if (!kRegular[next])
                    t[b(0) | next << 8] = demand;
        } else {
            unsigned char& d = t[b(0) | b(1) << 8];
            d = static_cast<unsigned char>(std::max(d & kTakes, demand & kTakes) | ((d | demand) & ~kTakes));
        }
    }
    return t;
}();
static_assert(kWordDemands[0] == 0 && kWordDemands['T' | 'd' << 8] == 2 && kWordDemands['q' | ' ' << 8] == kSaves
              && kWordDemands['Q' | '\n' << 8] == kRestores && kWordDemands['B' | 'D' << 8] == (kActs | 2)
              && kWordDemands['B' | 'I' << 8] == kActs && kWordDemands['q' | 'q' << 8] == 0);

constexpr uint32_t kWordID = 'I' | 'D' << 8;

inline bool equals(const unsigned char* p, size_t n, std::string_view text)
{
    return n == text.size() && std::memcmp(p, text.data(), n) == 0;
}

// The keys of an inline image's dictionary that tell the size of its data,
// by their short and their long names.
enum ImageKey : unsigned char { kOtherKey, kWidthKey, kHeightKey, kBitsKey, kColorSpaceKey, kMaskKey, kFilterKey };

ImageKey imageKeyOf(const unsigned char* p, size_t n)
{
    static constexpr struct
    {
        std::string_view name;
        ImageKey key;
    } kKeys[] = {
        {"W", kWidthKey},    {"Width", kWidthKey},           {"H", kHeightKey},        {"Height", kHeightKey},
        {"BPC", kBitsKey},   {"BitsPerComponent", kBitsKey}, {"CS", kColorSpaceKey},   {"ColorSpace", kColorSpaceKey},
        {"IM", kMaskKey},    {"ImageMask", kMaskKey},        {"F", kFilterKey},        {"Filter", kFilterKey},
    };
    for (const auto& k : kKeys)
        if (equals(p, n, k.name))
            return k.key;
    return kOtherKey;
}

// The components of the device colour spaces, by their short and long
// names; 0 for any other (one the page's resources define, say).
int64_t componentsOf(const unsigned char* p, size_t n)
{
    if (equals(p, n, "G") || equals(p, n, "DeviceGray"))
        return 1;
    if (equals(p, n, "RGB") || equals(p, n, "DeviceRGB"))
        return 3;
    if (equals(p, n, "CMYK") || equals(p, n, "DeviceCMYK"))
        return 4;
    return 0;
}

// A whole number of at most nine digits; -1 for anything else.
int64_t wholeNumber(const unsigned char* p, size_t n)
{
    if (n == 0 || n > 9)
        return -1;
    int64_t v = 0;
    for (size_t k = 0; k < n; ++k) {
        if (unsigned(p[k] - '0') >= 10u)
            return -1;
        v = v * 10 + (p[k] - '0');
    }
    return v;
}

}  // namespace
