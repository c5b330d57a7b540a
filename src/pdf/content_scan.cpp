#include "pdf/content_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The classes of bytes in content, looked up once per byte.
enum : unsigned char {
    kRegular = 0,
    kWhite = 1,
    kDelimiter = 2,
    kSyntax = kWhite | kDelimiter,
    kStringMark = 4,  // ends or nests a string, or escapes in it: \ ( )
};

constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> t{};
    for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        t[c] = kWhite;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        t[c] = kDelimiter;
    for (unsigned char c : {'(', ')', '\\'})
        t[c] |= kStringMark;
    return t;
}();

// Between tokens, or within one that can never count, only these bytes need
// a closer look: a string, a comment or a dictionary opens, or a token starts
// that may be an operator that counts.
constexpr std::array<bool, 256> kLook = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'%', '(', '<', 'q', 'Q', 'B', 'I'})
        t[c] = true;
    return t;
}();

// True when a token ends at `c`, false when `c` is in one (or starts a name).
constexpr std::array<bool, 256> kEnds = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (kClass[c] & kWhite) || ((kClass[c] & kDelimiter) && c != '/');
    return t;
}();

// The first byte from `i` on that needs a closer look, or `len`; sixteen
// bytes at a time where the processor allows it.
inline size_t nextLook(const unsigned char* data, size_t i, size_t len)
{
#if defined(__SSE2__)
    const __m128i percent = _mm_set1_epi8('%'), paren = _mm_set1_epi8('('), less = _mm_set1_epi8('<');
    const __m128i q = _mm_set1_epi8('q'), bigQ = _mm_set1_epi8('Q'), b = _mm_set1_epi8('B'), bigI = _mm_set1_epi8('I');
    for (; i + 16 <= len; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, percent), _mm_cmpeq_epi8(v, paren)),
                                           _mm_cmpeq_epi8(v, less));
        const __m128i letters = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_cmpeq_epi8(v, bigQ)),
                                             _mm_or_si128(_mm_cmpeq_epi8(v, b), _mm_cmpeq_epi8(v, bigI)));
        if (const int bits = _mm_movemask_epi8(_mm_or_si128(marks, letters)))
            return i + size_t(__builtin_ctz(unsigned(bits)));
    }
#endif
    while (i < len && !kLook[data[i]])
        ++i;
    return i;
}

inline bool isWhite(unsigned char c)
{
    return kClass[c] == kWhite;
}

inline bool isDelimiter(unsigned char c)
{
    return (kClass[c] & kDelimiter) != 0;
}

}  // namespace

inline void ContentBalance::endToken()
{
    // Names and longer tokens (numbers, most operators) count for nothing.
    if (m_tokLen == 0 || m_tokLen == 3) {
        m_tokLen = 0;
        return;
    }
    if (m_tokLen == 1 && !m_inInlineDict) {
        if (m_tok[0] == 'q') {
            if (m_depth < kLimit)
                ++m_depth;
        } else if (m_tok[0] == 'Q') {
            if (m_depth > -kLimit)
                --m_depth;
            if (m_depth < m_min)
                m_min = m_depth;
        }
    } else if (m_tokLen == 2) {
        if (m_tok[0] == 'B' && m_tok[1] == 'I') {
            m_inInlineDict = true;
        } else if (m_tok[0] == 'I' && m_tok[1] == 'D' && m_inInlineDict) {
            m_inInlineDict = false;
            m_state = InlineData;
            m_window = 0;
            m_afterEI = 0;
        }
    }
    m_tokLen = 0;
}

// Each state runs over as many bytes as it can before it hands over to the
// next: content is mostly numbers and operators, read a run at a time.
void ContentBalance::feed(const unsigned char* data, size_t len)
{
    size_t i = 0;
    while (i < len) {
        switch (m_state) {
        case Comment:
            while (i < len && data[i] != '\n' && data[i] != '\r')
                ++i;
            if (i < len) {
                m_state = Normal;
                ++i;
            }
            break;
        case String:
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (m_escape) {
                    m_escape = false;
                } else if (kClass[c] & kStringMark) {
                    if (c == '\\') {
                        m_escape = true;
                    } else if (c == '(') {
                        ++m_stringNesting;
                    } else if (--m_stringNesting == 0) {
                        m_state = Normal;
                        ++i;
                        break;
                    }
                }
            }
            break;
        case Hex:
            if (const void* end = std::memchr(data + i, '>', len - i)) {
                i = size_t(static_cast<const unsigned char*>(end) - data) + 1;
                m_state = Normal;
            } else {
                i = len;
            }
            break;
        case AfterLess:
            // "<<" opens a dictionary (regular tokens follow), "<" a hex string.
            m_state = (data[i] == '<' || data[i] == '>') ? Normal : Hex;
            ++i;
            break;
        case InlineData:
            // The data ends at white space, "EI", then white space or a delimiter.
            for (; i < len; ++i) {
                const unsigned char c = data[i];
                if (m_afterEI) {
                    m_afterEI = 0;
                    if (isWhite(c) || isDelimiter(c)) {
                        m_state = Normal;
                        if (c != '%' && c != '(' && c != '<')
                            ++i;  // else the normal state sees it
                        break;
                    }
                }
                m_window = ((m_window << 8) | c) & 0xFFFFFF;
                if ((m_window & 0xFFFF) == (('E' << 8) | 'I') && isWhite((unsigned char)(m_window >> 16)))
                    m_afterEI = 1;
            }
            break;
        case Normal: {
            // Between tokens, or in one that cannot be an operator that
            // counts, the bytes are read a run at a time.
            if (m_tokLen == 0 || m_tokLen == 3) {
                // Where the run stops, the byte before tells whether a token
                // is open (none before the run's first byte: as it was).
                const size_t start = i;
                const auto between = [&](size_t at) { return at == start ? m_tokLen == 0 : kEnds[data[at - 1]]; };
                for (;;) {
                    i = nextLook(data, i, len);
                    if (i == len)
                        break;
                    const unsigned char c = data[i];
                    if (c == '<' && i + 1 < len) {
                        // A dictionary's mark or a hex string, taken whole
                        // when it ends in this piece: a token ends before it
                        // and none is open after it.
                        if (data[i + 1] == '<' || data[i + 1] == '>') {
                            i += 2;
                            continue;
                        }
                        size_t end = i + 1;
                        while (end < len && data[end] != '>')
                            ++end;
                        if (end < len) {
                            i = end + 1;
                            continue;
                        }
                        break;
                    }
                    if ((c == 'q' || c == 'Q' || c == 'B' || c == 'I') && !between(i)) {
                        ++i;  // within a token that cannot count
                        continue;
                    }
                    break;
                }
                m_tokLen = between(i) ? 0 : 3;
                if (i == len)
                    break;
            }
            // Any other byte, one at a time.
            const unsigned char c = data[i++];
            const unsigned char cls = kClass[c] & kSyntax;
            if (cls == kRegular) {
                if (m_tokLen < 3)
                    m_tok[m_tokLen++] = char(c);
                break;
            }
            endToken();
            if (cls == kWhite)
                break;
            if (c == '%') {
                m_state = Comment;
            } else if (c == '(') {
                m_state = String;
                m_stringNesting = 1;
                m_escape = false;
            } else if (c == '<') {
                m_state = AfterLess;
            } else if (c == '/') {
                // A name: its characters form a token that is never an operator.
                m_tok[0] = '/';
                m_tokLen = 3;
            }
            break;
        }
        }
    }
}

void ContentBalance::finish()
{
    if (m_state == Normal)
        endToken();
    if (m_state == InlineData && m_afterEI)
        m_state = Normal;
}

void ContentBalance::append(const ContentBalance& run)
{
    const auto bounded = [](long long v) { return int(std::clamp<long long>(v, -kLimit, kLimit)); };
    m_min = std::min(m_min, bounded((long long)m_depth + run.m_min));
    m_depth = bounded((long long)m_depth + run.m_depth);
}
