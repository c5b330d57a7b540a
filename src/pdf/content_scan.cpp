#include "pdf/content_scan.h"
#include "pdf/content_scan_bytes.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>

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
