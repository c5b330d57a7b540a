#pragma once
// Graphics-state balance of a content stream: how many q the content leaves
// open at its end, and how far below its starting depth a surplus Q takes it.
// Strings, comments, dictionaries and inline-image data are skipped, so only
// real q and Q operators count. Fed in chunks of any size. The depths
// saturate at plus or minus kLimit, so that no content can overflow them.

#include <cstddef>
#include <string_view>

class ContentBalance
{
public:
    void feed(const unsigned char* data, size_t len);
    void feed(std::string_view text) { feed(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }
    // Ends the last token; call once after the last feed.
    void finish();
    // Adds the counts of a finished run of content that follows this one.
    void append(const ContentBalance& run);

    static constexpr int kLimit = 1 << 30;

    // Depth at the end (q minus Q, surplus Q included).
    int finalDepth() const { return m_depth; }
    // Lowest depth reached (0 or below: a surplus Q makes it negative).
    int minDepth() const { return m_min; }

private:
    void endToken();

    enum State { Normal, Comment, String, Hex, AfterLess, InlineData };
    State m_state = Normal;
    int m_depth = 0;
    int m_min = 0;
    int m_stringNesting = 0;
    bool m_escape = false;
    char m_tok[3] = {0, 0, 0};  // first characters of the current regular token
    int m_tokLen = 0;
    bool m_inInlineDict = false;  // between BI and ID
    unsigned m_window = 0;        // last bytes seen in inline data
    int m_afterEI = 0;            // 1 when "EI" was just seen after white space
};
