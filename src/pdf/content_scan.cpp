#include "pdf/content_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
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

int ContentScanner::operandsOf(std::string_view op)
{
    if (op.empty() || op.size() > 3)
        return -1;
    const OperatorTable::Entry e = kOperators.find(wordKey(reinterpret_cast<const unsigned char*>(op.data()), op.size()));
    return e.key ? e.operands : -1;
}

void ContentScanner::open(bool dictionary)
{
    if (m_depth >= 64) {
        // Nested deeper than any real content: too deep to follow.
        found(Unfinished);
        if (m_depth < kLimit)
            ++m_depth;
        return;
    }
    if (dictionary)
        m_kinds |= uint64_t(1) << m_depth;
    else
        m_kinds &= ~(uint64_t(1) << m_depth);
    ++m_depth;
}

void ContentScanner::close(bool dictionary)
{
    if (m_depth == 0) {
        // A stray "]" or ">>" is an operator no reader knows: it takes the
        // operands before it.
        m_operands = 0;
        return;
    }
    // One that does not match the innermost is an element of it.
    if (m_depth <= 64 && bool((m_kinds >> (m_depth - 1)) & 1) != dictionary)
        return;
    --m_depth;
    operand();
}

// A finished token other than an operator: an operand, or part of an
// inline image's dictionary.
inline void ContentScanner::token(TokenKind kind, const unsigned char* p, size_t n)
{
    if (m_depth > 0)
        return;  // an element of an array or a dictionary
    if (m_inImageDict)
        imageValue(kind, p, n);
    else if (m_operands < 64)
        ++m_operands;
}

__attribute__((always_inline)) inline void ContentScanner::word(const unsigned char* w, size_t n)
{
    if (m_depth > 0)
        return;  // an element of an array or a dictionary
    if (n > 3 || m_inImageDict) {
        if ((n == 4 && (std::memcmp(w, "true", 4) == 0 || std::memcmp(w, "null", 4) == 0))
            || (n == 5 && std::memcmp(w, "false", 5) == 0))
            token(WordToken, w, n);
        else if (m_inImageDict && n == 2 && wordKey(w, n) == kWordID)
            startImageData();
        else if (m_inImageDict)
            imageValue(WordToken, w, n);
        else
            m_operands = 0;  // no standard operator
        return;
    }
    const OperatorTable::Entry op = kOperators.find(wordKey(w, n));
    operatorRead(op.operands, op.action, m_operands);
}

// An operator, or a word no reader knows (it takes no operands), after
// `given` operands.
inline void ContentScanner::operatorRead(int operands, unsigned action, int given)
{
    // Readers stop drawing at an operator given fewer than it takes.
    if (operands > given)
        found(MissingOperands);
    m_operands = 0;
    if (action != kNoAction)
        act(action);
}

void ContentScanner::act(unsigned action)
{
    switch (action) {
    case kSave:
        if (m_q < kLimit)
            ++m_q;
        break;
    case kRestore:
        if (m_q > -kLimit)
            --m_q;
        m_qMin = std::min(m_qMin, m_q);
        break;
    case kBeginImage:
        m_inImageDict = true;
        m_image = InlineImage();
        break;
    case kBeginSection:
        if (m_sections < kLimit)
            ++m_sections;
        break;
    case kEndSection:
        // Readers pass over an EMC that closes no section.
        if (m_sections > 0)
            --m_sections;
        else if (m_strayEnds < kLimit)
            ++m_strayEnds;
        break;
    default:
        break;
    }
}

// A token of an inline image's dictionary: keys and values take turns (a
// token that is no name where a key is due is passed over, as readers do).
void ContentScanner::imageValue(TokenKind kind, const unsigned char* p, size_t n)
{
    InlineImage& im = m_image;
    if (!im.wantsValue) {
        if (kind == NameToken) {
            im.key = imageKeyOf(p, n);
            im.wantsValue = true;
        }
        return;
    }
    im.wantsValue = false;
    if (im.key == kOtherKey)
        return;
    const unsigned bit = 1u << im.key;
    if (im.seen & bit) {
        im.unsure = true;  // which of the two readers take is not known
        return;
    }
    im.seen |= bit;
    int64_t* number = im.key == kWidthKey ? &im.width : im.key == kHeightKey ? &im.height : im.key == kBitsKey ? &im.bits : nullptr;
    if (number) {
        *number = kind == NumberToken ? wholeNumber(p, n) : -1;
        im.unsure |= *number < 0;
    } else if (im.key == kColorSpaceKey) {
        im.components = kind == NameToken ? componentsOf(p, n) : 0;
    } else if (im.key == kMaskKey) {
        im.mask = kind == WordToken && equals(p, n, "true");
        im.unsure |= !(im.mask || (kind == WordToken && equals(p, n, "false")));
    } else {
        im.unsure = true;  // a filter: the size of the data is that of what it decodes
    }
}

// After ID: the data that poppler passes over. Of an image whose size is
// known it reads that many bytes after the one that ends "ID", then goes on
// after the first "EI"; of any other it is taken to end at an "EI" between
// white space and a delimiter.
void ContentScanner::startImageData()
{
    m_inImageDict = false;
    m_operands = 0;
    const InlineImage& im = m_image;
    const int64_t bits = im.mask ? (im.bits == 0 ? 1 : im.bits) : im.bits;
    const int64_t components = im.mask ? 1 : im.components;
    const bool bitsKnown = im.mask ? bits == 1 : (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16);
    // Readers refuse a row of more than INT_MAX bits; the rows they read are
    // not bounded, so that a huge image takes in the rest of the content.
    // Width and height have at most nine digits: the size fits 64 bits.
    if (!im.unsure && !im.wantsValue && bitsKnown && components > 0 && im.width > 0 && im.height > 0
        && im.width * components * bits <= INT_MAX) {
        m_state = ImageBytes;
        m_dataLeft = uint64_t(im.height) * uint64_t((im.width * components * bits + 7) / 8) + 1;
    } else {
        m_state = ImageData;
        m_window = 0;
        m_afterEI = false;
    }
}

// Keeps the first bytes of a token that goes on in the next piece.
void ContentScanner::hold(const unsigned char* p, size_t n)
{
    const size_t room = sizeof m_held - size_t(m_heldLen);
    std::memcpy(m_held + m_heldLen, p, std::min(n, room));
    m_heldLen += int(std::min(n, room));
}

// Ends a token that went on from piece to piece. One longer than the bytes
// kept is no standard operator nor any key that counts: it is ended as a
// word or a name no reader knows.
void ContentScanner::endHeldToken()
{
    const TokenKind kind = m_state == Word ? WordToken : m_state == Name ? NameToken : NumberToken;
    m_state = Normal;
    const size_t n = size_t(m_heldLen);
    m_heldLen = 0;
    if (n == sizeof m_held) {
        static const unsigned char unknown[] = {'?', '?', '?', '?'};
        if (kind == WordToken)
            word(unknown, sizeof unknown);
        else
            token(kind, unknown, sizeof unknown);
    } else if (kind == WordToken) {
        word(m_held, n);
    } else {
        token(kind, m_held, n);
    }
}

// Reads the whole tokens of the 64 bytes from `i` on (the content goes on at
// least that far) as far as they are of the common kinds: numbers of digits
// and one point, names, words, strings without escapes or nesting, hex
// strings, arrays of these, white space. Their operands are counted by the
// bits of their first bytes, and the words are looked up by their first two.
// Returns where it stopped, at the start of a token: one that may go on past
// these bytes, or one the token reader must read (a string with escapes, a
// dictionary mark, a comment, an array in an array, a number glued to what
// follows it); and right after "BI". Starts outside any array or directly
// inside one, and leaves the depth where it stopped.
//
// Where a block stops depends on the bytes, so it is worked out without
// branches where blocks of page text differ from one to the next (a token
// or a string that goes on past them): the processor cannot foresee these.
template <bool Wide>
inline size_t ContentScanner::readBlockWith(const unsigned char* data, size_t i)
{
    // The bytes, and two that make no word after them, for the words to be
    // looked at wherever they are.
    alignas(32) unsigned char bytes[66];
    bytes[64] = bytes[65] = 0;
    ByteKinds kinds;
#if defined(__x86_64__)
    if constexpr (Wide) {
        kinds = byteKindsWide(data + i, bytes);
    } else {
        kinds = byteKindsNarrow(data + i);
        std::memcpy(bytes, data + i, 64);
    }
#else
#if defined(__SSE2__)
    kinds = byteKindsNarrow(data + i);
#else
    kinds = byteKindsPlain(data + i);
#endif
    std::memcpy(bytes, data + i, 64);
#endif
    // Most blocks of page text hold no string, no array and none of the
    // other seldom marks: they are read by a version of what follows that
    // leaves these out.
    const auto parity = [](uint64_t x) {
#if defined(__x86_64__)
        if constexpr (Wide)
            return prefixParityWide(x);
#endif
        return prefixParity(x);
    };
    const auto first = [](uint64_t x) {
#if defined(__x86_64__)
        if constexpr (Wide)
            return firstBitWide(x);
#endif
        return firstBit(x);
    };
    const auto below = [](uint64_t x, unsigned n) {
#if defined(__x86_64__)
        if constexpr (Wide)
            return bitsBelowWide(x, n);
#endif
        return bitsBelow(x, n);
    };
    const auto read = [&]<bool Full>(ByteKinds k) -> size_t {
        if constexpr (!Full)
            k.open = k.close = k.escape = k.openArray = k.closeArray = k.other = 0;
        const uint64_t all = ~uint64_t(0);
        int limit = 64;
        const auto stopAt = [&limit](int at) { limit = std::min(limit, std::max(at, 0)); };
        // The same where whether to stop depends on `stop` (0 or 1), `at`
        // being at least 0.
        const auto stopAtIf = [&limit](uint64_t stop, int at) { limit = stop ? std::min(limit, at) : limit; };

        // Strings: where '(' and ')' take turns, each '(' opens one that the
        // next ')' ends, and the bytes from '(' on have an odd parity. A '('
        // inside one (nesting) or a ')' outside any breaks the turns; an escape
        // is for the token reader.
        const uint64_t parens = k.open | k.close;
        uint64_t inString = 0;
        if (parens) {
            inString = parity(parens);
            if (const uint64_t broken = (k.open & ~inString) | (k.close & inString)) {
                const int at = __builtin_ctzll(broken);
                stopAt((k.open >> at) & 1 ? lastBitUpTo(k.open, at - 1) : at);
            }
            stopAtIf(inString >> 63, lastBit(k.open | 1));  // a string that goes on
            if (const uint64_t escapes = k.escape & inString)
                stopAt(lastBitUpTo(k.open, __builtin_ctzll(escapes)));
        }
        const uint64_t strings = inString | k.close;

        // Hex strings, outside strings, by the same turns of '<' and '>'. A '<'
        // after a '<' ("<<") or a '>' after a '>' breaks them; so does a
        // parenthesis inside a hex string or a '<' or '>' inside a string, where
        // which of the two comes first decides.
        const uint64_t less = k.less & ~strings, greater = k.greater & ~strings;
        uint64_t inHex = 0;
        if (less | greater) {
            inHex = parity(less | greater);
            if (const uint64_t broken = (less & ~inHex) | (greater & inHex)) {
                const int at = __builtin_ctzll(broken);
                stopAt((less >> at) & 1 ? lastBitUpTo(less, at - 1) : at);
            }
            stopAtIf(inHex >> 63, lastBit(less | 1));  // a hex string that goes on
            if (const uint64_t mixed = (parens & inHex) | ((k.less | k.greater) & strings)) {
                const int at = __builtin_ctzll(mixed);
                stopAt(lastBitUpTo(k.open | k.less, at - 1));
            }
        }
        const uint64_t outside = ~(strings | inHex | greater);

        // Arrays, by the turns of '[' and ']' outside strings: an array counts
        // as one operand where it ends, and nothing inside it counts. A '['
        // inside one or a ']' outside any is for the token reader.
        const uint64_t opensArray = k.openArray & outside, closesArray = k.closeArray & outside;
        uint64_t inArray = Full && m_depth > 0 ? all : 0;
        if (opensArray | closesArray) {
            inArray ^= parity(opensArray | closesArray);
            if (const uint64_t broken = (opensArray & ~inArray) | (closesArray & inArray))
                stopAt(__builtin_ctzll(broken));
        }
        const uint64_t arrays = inArray | closesArray;
        if (const uint64_t other = k.other & outside)
            stopAt(__builtin_ctzll(other));

        // Runs of regular bytes: a number, a word, or the rest of a name.
        const uint64_t regular =
            ~(k.white | k.slash | k.less | k.greater | k.open | k.close | k.openArray | k.closeArray | k.other) & outside;
        const uint64_t starts = regular & ~(regular << 1);
        const uint64_t slashes = k.slash & outside;
        const uint64_t afterSlash = slashes << 1;
        {
            // The last run may go on past these bytes: it starts at the
            // last start (a name at its slash, which is never bit 0 of
            // afterSlash).
            const int at = lastBit(starts | 1);
            stopAtIf(regular >> 63, at - int((afterSlash >> at) & 1));
        }
        stopAtIf(slashes >> 63, 63);
        const uint64_t numbers = starts & ~afterSlash & (k.numeric | k.sign);
        // Runs that start a number: one number when the rest is digits with
        // one point in all; else the token reader splits them.
        const uint64_t numberRuns = regular & ~(regular + numbers);
        const uint64_t points = k.point & numberRuns;
        if (const uint64_t odd = ((numberRuns & ~numbers & ~k.numeric) | ((regular + points) & points)) & ~arrays)
            stopAt(lastBitUpTo(starts, __builtin_ctzll(odd)));

        const uint64_t within = below(all, unsigned(limit));
        uint64_t operands = ((((numbers | slashes | (k.open & inString) | (less & inHex)) & ~arrays) | closesArray) & within);
        uint64_t words = starts & ~afterSlash & ~(k.numeric | k.sign) & ~arrays & within;

        // The words are first read by slots, each the same whatever it holds
        // (one past the last word looks at the bytes after them, which make
        // no word), so that how many words a block has costs no
        // mispredicted branch: each slot looks up what its word may be and
        // counts the operands since the word before. A word that may be
        // given fewer than it takes, or one longer than any operator (true,
        // false, null), sends the block's words to the loop after, which
        // reads them one by one, and so does one that may do more than take
        // operands (BI, the marked-content operators) but q and Q: these are
        // counted after, where the block has any.
        const uint64_t twoRegular = regular & (regular >> 1);
        bool oneByOne = words & twoRegular & (twoRegular >> 2);
        const auto pairAt = [&bytes](unsigned at) {
            uint16_t pair;
            if constexpr (std::endian::native == std::endian::little)
                std::memcpy(&pair, bytes + at, 2);
            else
                pair = uint16_t(bytes[at] | bytes[at + 1] << 8);
            return pair;
        };
        if (!oneByOne && words) {
            int before = -m_operands;  // operands before the last word read, less those before these bytes
            int shortOf = 0;           // negative where a word may take more
            unsigned acts = 0;         // what the words may do besides
            uint64_t left = words;
            const auto slot = [&] {
                const unsigned at = first(left);
                left &= left - 1;
                const int counted = bitCount(below(operands, at));
                const unsigned demand = kWordDemands[pairAt(at)];
                shortOf |= counted - before - int(demand & kTakes);
                acts |= demand;
                before = counted;
            };
            // Blocks of page text mostly hold about as many words as the
            // next block does: as many slots as words in most blocks.
            if (const int count = bitCount(words); count <= 2) {
                slot(), slot();
            } else if (count <= 5) {
                slot(), slot(), slot(), slot(), slot();
            } else {
                slot(), slot(), slot(), slot(), slot(), slot(), slot(), slot(), slot(), slot();
                while (left)
                    slot();
            }
            // Near the limits of the depth, q and Q are counted one by one.
            oneByOne = shortOf < 0 || (acts & kActs) || ((acts & (kSaves | kRestores)) && std::abs(m_q) > kLimit - 64);
            if (!oneByOne) {
                m_operands = std::min(64, bitCount(operands >> lastBit(words)));
                // The graphic states the words save and restore, in their
                // order.
                for (uint64_t w = words & -uint64_t((acts & (kSaves | kRestores)) != 0); w; w &= w - 1) {
                    const unsigned demand = kWordDemands[pairAt(unsigned(__builtin_ctzll(w)))];
                    m_q += int((demand & kSaves) != 0) - int((demand & kRestores) != 0);
                    m_qMin = std::min(m_qMin, m_q);
                }
            }
        } else if (!words) {
            m_operands = std::min(64, m_operands + bitCount(operands));
        }
        if (oneByOne) {
            int given = m_operands;  // operands since the last operator, bounded at the end
            for (; words; words &= words - 1) {
                const int at = __builtin_ctzll(words);
                const uint64_t before = (words & (0 - words)) - 1;
                given += bitCount(operands & before);
                operands &= ~before;
                const int n = __builtin_ctzll(~(regular >> at));
                const unsigned char* w = data + i + size_t(at);
                if (n > 3) {
                    m_depth = 0;  // outside any array, as every word read here
                    m_operands = std::min(64, given);
                    word(w, size_t(n));  // true, false, null, or no standard operator
                    given = m_operands;
                    continue;
                }
                uint32_t key;
                if (std::endian::native == std::endian::little && at <= 60) {
                    std::memcpy(&key, w, 4);
                    key &= ~(~uint32_t(0) << (8 * n));
                } else {
                    key = wordKey(w, size_t(n));
                }
                const OperatorTable::Entry op = kOperators.find(key);
                operatorRead(op.operands, op.action, given);
                given = 0;
                if (op.action == kBeginImage) {
                    m_depth = 0;  // as at any operator
                    return i + size_t(at + n);  // the image's dictionary is read token by token
                }
            }
            m_operands = std::min(64, given + bitCount(operands));
        }
        if (limit > 0) {
            if ((inArray >> (limit - 1)) & 1) {
                m_depth = 1;
                m_kinds &= ~uint64_t(1);
            } else {
                m_depth = 0;
            }
        }
        return i + size_t(limit);
    };
    if ((kinds.open | kinds.close | kinds.escape | kinds.openArray | kinds.closeArray | kinds.other) || m_depth > 0)
        return read.template operator()<true>(kinds);
    return read.template operator()<false>(kinds);
}

// Reads block after block as long as each is read for the most part.
// Where a block starts depends on where the one before stopped, so the
// processor cannot load it before that one is read: the bytes a little
// further on are asked for ahead (a page's content is mostly not in the
// nearest caches when it is scanned, and a hint past its end does no harm).
template <bool Wide>
inline size_t ContentScanner::readBlocksWith(const unsigned char* data, size_t i, size_t len)
{
    constexpr size_t kAhead = 1024;
    while (i + 64 <= len) {
        __builtin_prefetch(data + i + kAhead);
        const size_t j = readBlockWith<Wide>(data, i);
        if (j - i < 16 || m_inImageDict)
            return j;
        i = j;
    }
    return i;
}

#if defined(__x86_64__)
__attribute__((target("avx2,popcnt,bmi,bmi2,pclmul"), flatten)) size_t ContentScanner::readBlocksWide(const unsigned char* data, size_t i,
                                                                                         size_t len)
{
    return readBlocksWith<true>(data, i, len);
}
#endif

bool ContentScanner::canReadWide()
{
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi")
                          && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("pclmul");
    return wide;
#else
    return false;
#endif
}

size_t ContentScanner::readBlocks(const unsigned char* data, size_t i, size_t len)
{
#if defined(__x86_64__)
    if (m_reading != Reading::Narrow && canReadWide())
        return readBlocksWide(data, i, len);
#endif
    return readBlocksWith<false>(data, i, len);
}

// Reads whole tokens from `i` on, in the normal state, as long as each ends
// within this piece; returns where the state machine must take over (a
// token that goes on in the next piece, inline-image data), or `len`.
size_t ContentScanner::readTokens(const unsigned char* data, size_t i, size_t len)
{
    size_t blockFrom = i;  // where the next blocks of common tokens may be read
    while (i < len) {
        if (i >= blockFrom && i + 64 <= len && !m_inImageDict && (m_depth == 0 || (m_depth == 1 && !(m_kinds & 1)))
            && m_reading != Reading::Tokens) {
            const size_t j = readBlocks(data, i, len);
            // Where they stopped, the token reader reads on past the token
            // they stopped at before blocks are tried again; where they read
            // little, content of other kinds is read by the token reader for
            // a while.
            blockFrom = j - i < 64 ? j + 128 : j + 1;
            i = j;
            if (i == len)
                return len;
            continue;
        }
        if (m_depth > 0) {
            // In an array or a dictionary: on to what nests or ends in it.
            i = nextNestingMark(data, i, len);
            if (i == len)
                return len;
        }
        // White space is passed over before the token is told by its kind.
        while (kTok[data[i]] == kTokWhite)
            if (++i == len)
                return len;
        const unsigned char c = data[i];
        switch (kTok[c]) {
        case kTokWhite:
            break;
        case kTokNumber: {
            bool point = c == '.';
            const size_t j = numberEnd(data, i + 1, len, point);
            if (j == len) {
                m_state = Number;
                m_numberHasPoint = point;
                hold(data + i, j - i);
                return len;
            }
            token(NumberToken, data + i, j - i);
            i = j;
            break;
        }
        case kTokLetter: {
            const size_t j = regularEnd(data, i + 1, len);
            if (j == len) {
                m_state = Word;
                hold(data + i, j - i);
                return len;
            }
            word(data + i, j - i);
            i = j;
            if (m_state != Normal)
                return i;
            break;
        }
        case kTokSlash: {
            const size_t j = regularEnd(data, i + 1, len);
            if (j == len) {
                m_state = Name;
                hold(data + i + 1, j - i - 1);
                return len;
            }
            token(NameToken, data + i + 1, j - i - 1);
            i = j;
            break;
        }
        case kTokParen: {
            int nesting = 1;
            size_t j = i + 1;
            for (; j < len; ++j) {
                j = nextStringMark(data, j, len);
                if (j == len)
                    break;
                const unsigned char d = data[j];
                if (d == '\\') {
                    if (++j == len)
                        break;
                } else if (d == '(') {
                    ++nesting;
                } else if (--nesting == 0) {
                    break;
                }
            }
            if (j >= len) {
                // Goes on in the next piece: read again from its start.
                m_state = String;
                m_stringNesting = 1;
                m_escape = false;
                return i + 1;
            }
            operand();
            i = j + 1;
            break;
        }
        case kTokLess:
            if (i + 1 == len) {
                m_state = AfterLess;
                return len;
            }
            if (data[i + 1] == '<') {
                open(true);
                i += 2;
            } else if (const size_t end = hexEnd(data, i + 1, len); end < len) {
                operand();
                i = end + 1;
            } else {
                m_state = Hex;
                return len;
            }
            break;
        case kTokGreater:
            if (i + 1 == len) {
                m_state = AfterGreater;
                return len;
            }
            if (data[i + 1] == '>') {
                close(true);
                i += 2;
            } else {
                operand();  // a stray '>'
                ++i;
            }
            break;
        case kTokOpenArray:
            open(false);
            ++i;
            break;
        case kTokCloseArray:
            close(false);
            ++i;
            break;
        case kTokPercent: {
            size_t j = i + 1;
            while (j < len && data[j] != '\n' && data[j] != '\r')
                ++j;
            if (j == len) {
                m_state = Comment;
                return len;
            }
            i = j;
            break;
        }
        default:  // kTokStray
            operand();
            ++i;
            break;
        }
    }
    return i;
}

// Tokens are read whole where they end within the piece; the state machine
// goes on with one that a piece ends in, and with inline-image data.
void ContentScanner::feed(const unsigned char* data, size_t len)
{
    size_t i = 0;
    while (i < len) {
        switch (m_state) {
        case Normal:
            i = readTokens(data, i, len);
            break;
        case Comment:
            while (i < len && data[i] != '\n' && data[i] != '\r')
                ++i;
            if (i < len)
                m_state = Normal;
            break;
        case String:
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (m_escape) {
                    m_escape = false;
                } else if (c == '\\') {
                    m_escape = true;
                } else if (c == '(') {
                    ++m_stringNesting;
                } else if (c == ')' && --m_stringNesting == 0) {
                    m_state = Normal;
                    operand();
                    ++i;
                    break;
                }
            }
            break;
        case Hex:
            i = hexEnd(data, i, len);
            if (i < len) {
                ++i;
                m_state = Normal;
                operand();
            }
            break;
        case AfterLess:
            m_state = Normal;
            if (data[i] == '<') {
                open(true);
            } else if (data[i] == '>') {
                operand();  // an empty hex string
            } else {
                m_state = Hex;
            }
            ++i;
            break;
        case AfterGreater:
            m_state = Normal;
            if (data[i] == '>') {
                close(true);
                ++i;
            } else {
                operand();  // a stray '>'
            }
            break;
        case Name:
        case Number:
        case Word: {
            const size_t j = m_state == Number ? numberEnd(data, i, len, m_numberHasPoint) : regularEnd(data, i, len);
            hold(data + i, j - i);
            i = j;
            if (i < len)
                endHeldToken();
            break;
        }
        case ImageData:
            // The data ends at white space, "EI", then white space or a delimiter.
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (m_afterEI) {
                    m_afterEI = false;
                    if (!isRegular(c)) {
                        m_state = Normal;
                        m_operands = 0;
                        break;  // the normal state reads it
                    }
                }
                m_window = ((m_window << 8) | c) & 0xFFFFFF;
                if ((m_window & 0xFFFF) == (('E' << 8) | 'I') && isWhite((unsigned char)(m_window >> 16)))
                    m_afterEI = true;
            }
            break;
        case ImageBytes: {
            const size_t n = size_t(std::min<uint64_t>(m_dataLeft, len - i));
            m_dataLeft -= n;
            i += n;
            if (m_dataLeft == 0) {
                m_state = ImageEnd;
                m_afterE = false;
            }
            break;
        }
        case ImageEnd:
            for (; i < len; ++i) {
                if (m_afterE && data[i] == 'I') {
                    m_state = Normal;
                    ++i;
                    break;
                }
                m_afterE = data[i] == 'E';
            }
            break;
        }
    }
}

void ContentScanner::finish()
{
    switch (m_state) {
    case Word:  // "ID" at the very end starts inline-image data
    case Name:
    case Number:
        endHeldToken();
        break;
    case AfterGreater:
        m_state = Normal;
        operand();
        break;
    default:
        break;
    }
    bool open = false;
    switch (m_state) {
    case String:
    case Hex:
    case AfterLess:
    case ImageBytes:
    case ImageEnd:
        open = true;
        break;
    case ImageData:
        open = !m_afterEI;
        m_state = Normal;
        break;
    default:
        break;
    }
    if (open || m_depth > 0 || m_inImageDict)
        found(Unfinished);
}

void ContentScanner::append(const ContentScanner& run)
{
    const bool open = (m_state != Normal && m_state != Comment) || m_depth > 0 || m_inImageDict;
    const Fault fault = m_fault != None ? m_fault : open ? Unfinished : run.m_fault;
    const auto bounded = [](long long v) { return int(std::clamp<long long>(v, -kLimit, kLimit)); };
    const int qMin = std::min(m_qMin, bounded((long long)m_q + run.m_qMin));
    const int q = bounded((long long)m_q + run.m_q);
    // The run's stray EMCs close the sections this one leaves open.
    const int sections = bounded((long long)std::max(0, m_sections - run.m_strayEnds) + run.m_sections);
    const int strayEnds = bounded((long long)m_strayEnds + std::max(0, run.m_strayEnds - m_sections));
    *this = run;
    m_fault = fault;
    m_q = q;
    m_qMin = qMin;
    m_sections = sections;
    m_strayEnds = strayEnds;
}
