// A line read back as a browser reads it, by an HTML5 parser (gumbo) that knows nothing of
// how the composer writes: what text a reader sees, and every element and comment the line
// makes beyond the frame's and the colours'. Shared by the composer and command-line tests
// and the fuzzer.
#pragma once

#include <gumbo.h>

#include <string>
#include <string_view>
#include <vector>

struct TReadBack {
    std::string Text;                // the text shown, in order
    std::vector<std::string> Strays; // elements, attributes and comments nobody asked for
};

namespace htmlreader {

inline bool IsColour(std::string_view value) {
    if (value.size() != 7 || value[0] != '#')
        return false;
    for (char c : value.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

inline void Walk(const GumboNode* node, std::string_view size, const std::vector<std::string>& tags,
                 TReadBack& out) {
    switch (node->type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
        out.Text += node->v.text.text;
        return;
    case GUMBO_NODE_COMMENT:
        out.Strays.push_back("<!--" + std::string(node->v.text.text) + "-->");
        return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        break;
    case GUMBO_NODE_DOCUMENT:
        for (unsigned i = 0; i < node->v.document.children.length; ++i)
            Walk(static_cast<const GumboNode*>(node->v.document.children.data[i]), size, tags, out);
        return;
    }
    const GumboElement& e = node->v.element;
    const std::string name = e.tag == GUMBO_TAG_UNKNOWN
                                 ? std::string(e.original_tag.data, e.original_tag.length)
                                 : gumbo_normalized_tagname(e.tag);
    bool ours = false;
    if (e.tag == GUMBO_TAG_HTML || e.tag == GUMBO_TAG_HEAD || e.tag == GUMBO_TAG_BODY) {
        ours = e.attributes.length == 0; // made up by the parser, unless typed with attributes
    } else if (e.tag == GUMBO_TAG_FONT && e.attributes.length == 1) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[0]);
        const std::string_view attr = a->name, value = a->value;
        ours = (attr == "color" && IsColour(value)) || (attr == "size" && value == size);
    } else if (e.attributes.length == 0) {
        for (const std::string& tag : tags)
            ours = ours || name == tag;
    }
    if (!ours) {
        std::string stray = "<" + name;
        for (unsigned i = 0; i < e.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
            stray += std::string(" ") + a->name + "=\"" + a->value + "\"";
        }
        out.Strays.push_back(stray + ">");
    }
    for (unsigned i = 0; i < e.children.length; ++i)
        Walk(static_cast<const GumboNode*>(e.children.data[i]), size, tags, out);
}

} // namespace htmlreader

// Reads `line` as a document. The frame's size opener is `<font size=SIZE>`; `tags` names the
// elements the user's own tags make (bold by default).
inline TReadBack ReadBack(std::string_view line, std::string_view size = "3",
                          const std::vector<std::string>& tags = {"b"}) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, line.data(), line.size());
    TReadBack out;
    htmlreader::Walk(output->document, size, tags, out);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return out;
}

// The text the parser gives for a message of valid UTF-8 put in as text: line breaks as LF,
// NUL dropped, and the other control characters and the noncharacters as U+FFFD.
inline std::string ShownText(std::string_view message) {
    std::string out;
    for (std::size_t i = 0; i < message.size();) {
        const auto lead = static_cast<unsigned char>(message[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t j = 1; j < length; ++j)
            c = c << 6 | (static_cast<unsigned char>(message[i + j]) & 0x3F);
        const std::string_view bytes = message.substr(i, length);
        i += length;
        if (c == 0)
            continue;
        if (c == '\r') {
            out += '\n';
            if (i < message.size() && message[i] == '\n')
                ++i;
        } else if ((c < 0x20 && c != '\t' && c != '\n' && c != '\f') || (c >= 0x7F && c < 0xA0) ||
                   (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) {
            out += "\uFFFD";
        } else {
            out += bytes;
        }
    }
    return out;
}
