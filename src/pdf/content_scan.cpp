#include "pdf/content_scan.h"

#include <algorithm>

namespace {

inline bool isWhite(unsigned char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0;
}

inline bool isDelimiter(unsigned char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

}  // namespace

void ContentBalance::endToken()
{
    if (m_tokLen == 0)
        return;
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

void ContentBalance::feed(const unsigned char* data, size_t len)
{
    for (size_t i = 0; i < len; ++i) {
        const unsigned char c = data[i];
        switch (m_state) {
        case Comment:
            if (c == '\n' || c == '\r')
                m_state = Normal;
            break;
        case String:
            if (m_escape) {
                m_escape = false;
            } else if (c == '\\') {
                m_escape = true;
            } else if (c == '(') {
                ++m_stringNesting;
            } else if (c == ')') {
                if (--m_stringNesting == 0)
                    m_state = Normal;
            }
            break;
        case Hex:
            if (c == '>')
                m_state = Normal;
            break;
        case AfterLess:
            // "<<" opens a dictionary (regular tokens follow), "<" a hex string.
            m_state = (c == '<') ? Normal : (c == '>' ? Normal : Hex);
            break;
        case InlineData:
            // The data ends at white space, "EI", then white space or a delimiter.
            if (m_afterEI) {
                if (isWhite(c) || isDelimiter(c)) {
                    m_state = Normal;
                    m_afterEI = 0;
                    if (c == '%' || c == '(' || c == '<')
                        --i;  // let the normal state see it
                    break;
                }
                m_afterEI = 0;
            }
            m_window = ((m_window << 8) | c) & 0xFFFFFF;
            if ((m_window & 0xFFFF) == (('E' << 8) | 'I') && isWhite((unsigned char)(m_window >> 16)))
                m_afterEI = 1;
            break;
        case Normal:
            if (isWhite(c)) {
                endToken();
            } else if (isDelimiter(c)) {
                endToken();
                if (c == '%')
                    m_state = Comment;
                else if (c == '(') {
                    m_state = String;
                    m_stringNesting = 1;
                    m_escape = false;
                } else if (c == '<')
                    m_state = AfterLess;
                else if (c == '/') {
                    // A name: its characters form a token that is never an operator.
                    m_tok[0] = '/';
                    m_tokLen = 3;
                }
            } else {
                if (m_tokLen < 3)
                    m_tok[m_tokLen] = char(c);
                if (m_tokLen < 3)
                    ++m_tokLen;
                else
                    m_tokLen = 3;
            }
            break;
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
