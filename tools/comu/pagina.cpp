/*
 * Loads page templates and fills them with values, escaping each value for the place it lands in.
 * plantilla reads a template and splices in the files it names; omple then expands the text
 * through afegeix, which calls itself for each part. Names are looked up in a stack of Valors, one
 * level added per list item, from the innermost outwards. A malformed template or a name without a
 * value throws, so omple returns a whole page or nothing.
 */
#include "tools/comu/pagina.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/comu/compartits.h"

namespace morvask::eines {

// Works on one character at a time, so the '&' of an entity just written is not escaped again:
// "a<b" becomes "a&lt;b".
std::string html(const std::string& s, bool apostrofs) {
    std::string r;
    for (char c : s) {
        switch (c) {
            case '&': r += "&amp;"; break;
            case '<': r += "&lt;"; break;
            case '>': r += "&gt;"; break;
            case '"': r += "&quot;"; break;
            case '\'': r += apostrofs ? "&#39;" : "'"; break;
            default: r += c;
        }
    }
    return r;
}

std::string script(const std::string& s) {
    std::string r;
    // Unsigned, so that the bytes of UTF-8 letters, 0x80 and above, do not turn negative and fall
    // under the 0x20 test. A '<' becomes \x3c, which keeps "</script>" in a value from ending the
    // script element.
    for (unsigned char c : s) {
        if (c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '&' || c < 0x20 || c == 0x7f) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            r += b;
        } else {
            r += static_cast<char>(c);
        }
    }
    // U+2028 and U+2029 end a line in older scripts.
    for (size_t p;
         (p = r.find("\xe2\x80\xa8")) != std::string::npos || (p = r.find("\xe2\x80\xa9")) != std::string::npos;)
        r.replace(p, 3, r[p + 2] == '\xa8' ? "\\u2028" : "\\u2029");
    return r;
}

namespace {

// Where the part opened at `des` (just past its tag) closes: the start of
// its {{/nom}}, counting parts of the same name inside it.
size_t tancament(const std::string& t, size_t des, const std::string& nom) {
    // Starts at 1 for the part already open. For the name a, the text "{{#a}}x{{/a}}y{{/a}}" takes
    // it through 2, 1 and 0, and the second close is returned. Tags of other names are passed
    // over.
    int fondaria = 1;
    for (size_t p = des; (p = t.find("{{", p)) != std::string::npos; p += 2) {
        if (t.compare(p + 2, nom.size() + 3, "/" + nom + "}}") == 0 && --fondaria == 0) return p;
        if ((t.compare(p + 2, nom.size() + 3, "#" + nom + "}}") == 0) ||
            (t.compare(p + 2, nom.size() + 3, "^" + nom + "}}") == 0))
            fondaria++;
    }
    throw std::runtime_error("a page template does not close {{" + nom + "}}");
}

// The separator {{,}} of a part at its own level.
size_t separador(const std::string& cos) {
    int fondaria = 0;
    for (size_t p = 0; (p = cos.find("{{", p)) != std::string::npos; p += 2) {
        // The depth is brought up to date before the comparison, so a {{,}} inside a nested part
        // is skipped here and left for when that part is expanded.
        char c = p + 2 < cos.size() ? cos[p + 2] : 0;
        if (c == '#' || c == '^') fondaria++;
        if (c == '/') fondaria--;
        if (fondaria == 0 && cos.compare(p, 5, "{{,}}") == 0) return p;
    }
    return std::string::npos;
}

void afegeix(std::string& r, const std::string& t, const std::vector<const Valors*>& pila);

const std::string* text(const std::vector<const Valors*>& pila, const std::string& nom) {
    // Goes from the top of the stack down, so an item's value hides an outer one of the same name.
    // Testing k before lowering it keeps the unsigned count from wrapping.
    for (size_t k = pila.size(); k-- > 0;) {
        auto i = pila[k]->text.find(nom);
        if (i != pila[k]->text.end()) return &i->second;
    }
    return nullptr;
}

const std::vector<Valors>* llista(const std::vector<const Valors*>& pila, const std::string& nom) {
    for (size_t k = pila.size(); k-- > 0;) {
        auto i = pila[k]->llistes.find(nom);
        if (i != pila[k]->llistes.end()) return &i->second;
    }
    return nullptr;
}

void afegeix(std::string& r, const std::string& t, const std::vector<const Valors*>& pila) {
    size_t p = 0;
    while (p < t.size()) {
        size_t q = t.find("{{", p);
        if (q == std::string::npos) {
            r.append(t, p, std::string::npos);
            return;
        }
        r.append(t, p, q - p);
        size_t f = t.find("}}", q + 2);
        if (f == std::string::npos) throw std::runtime_error("a page template leaves {{ open");
        std::string tag = t.substr(q + 2, f - q - 2);
        p = f + 2;
        if (tag.empty()) throw std::runtime_error("a page template holds {{}}");
        if (tag[0] == '#' || tag[0] == '^') {
            std::string nom = tag.substr(1);
            size_t fi = tancament(t, p, nom);
            std::string cos = t.substr(p, fi - p);
            // The 5 covers the "{{/" and "}}" around the name in the closing tag.
            p = fi + nom.size() + 5;
            const std::vector<Valors>* l = llista(pila, nom);
            // A list anywhere in the stack wins over a text of the same name, even a text further
            // in.
            const std::string* s = l ? nullptr : text(pila, nom);
            if (!l && !s) throw std::runtime_error("a page template names {{" + tag + "}}, which has no value");
            bool buit = l ? l->empty() : s->empty();
            if (tag[0] == '^') {
                if (buit) afegeix(r, cos, pila);
                continue;
            }
            size_t sep = separador(cos);
            // What follows the separator goes between items: items a, b and c with ", " give "a,
            // b, c". When the name is a text, this piece is dropped.
            std::string entre = sep == std::string::npos ? "" : cos.substr(sep + 5);
            if (sep != std::string::npos) cos.resize(sep);
            if (!l) {
                if (!buit) afegeix(r, cos, pila);
                continue;
            }
            for (size_t k = 0; k < l->size(); k++) {
                // Expanded with the outer stack, so the text between items cannot use an item's
                // values.
                if (k) afegeix(r, entre, pila);
                // A new copy for each item, so that no item sees the values of the one before.
                std::vector<const Valors*> dins = pila;
                dins.push_back(&(*l)[k]);
                afegeix(r, cos, dins);
            }
            continue;
        }
        bool js = tag.compare(0, 3, "js:") == 0;
        std::string nom = js ? tag.substr(3) : tag;
        const std::string* s = text(pila, nom);
        if (!s) throw std::runtime_error("a page template names {{" + tag + "}}, which has no value");
        // The outermost Valors decides on apostrophes for the whole page; the setting in list
        // items is not looked at.
        r += js ? script(*s) : html(*s, pila.front()->apostrofs);
    }
}

}  // namespace

std::string omple(const std::string& plantilla, const Valors& v) {
    std::string r;
    afegeix(r, plantilla, {&v});
    return r;
}

std::string plantilla(const std::string& nom) {
    std::string c = trobacompartit(nom);
    std::ifstream f(c, std::ios::binary);
    if (c.empty() || !f) throw std::runtime_error("cannot find the page template " + nom);
    std::string t(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>{});
    // The files taken in, from the template's own folder; one level only,
    // so that no two can take each other in for ever.
    std::string carpeta = nom.substr(0, nom.rfind('/') + 1);
    for (size_t p = 0; (p = t.find("{{>", p)) != std::string::npos;) {
        size_t fi = t.find("}}", p);
        if (fi == std::string::npos) throw std::runtime_error("a page template leaves {{ open");
        // In the template "pages/a.html", {{>peu.html}} looks for "pages/peu.html". A template
        // name without '/' gives an empty folder, since npos + 1 is 0.
        std::string dins = carpeta + t.substr(p + 3, fi - p - 3), cd = trobacompartit(dins);
        std::ifstream g(cd, std::ios::binary);
        if (cd.empty() || !g)
            throw std::runtime_error("cannot find " + dins + ", which the page template " + nom + " takes in");
        std::string text(std::istreambuf_iterator<char>(g), std::istreambuf_iterator<char>{});
        if (text.find("{{>") != std::string::npos) throw std::runtime_error(dins + " takes in another file itself");
        t.replace(p, fi + 2 - p, text);
        // Steps past the text just put in, which the test above has shown to hold no {{> of its
        // own.
        p += text.size();
    }
    return t;
}

}  // namespace morvask::eines
