// The tools' HTML pages, from template files among their shared files
// (tools/pagines/). A template's text is copied as it is, but for:
//   {{nom}}        the value `nom`, escaped for HTML text or a quoted
//                  attribute;
//   {{js:nom}}     the value, escaped for a string of a script, or a
//                  number there;
//   {{#nom}}...{{/nom}}  the part repeated for each item of the list
//                  `nom`, its names being the item's first; the text after
//                  {{,}} in it goes between items;
//   {{^nom}}...{{/nom}}  the part once when the list `nom` is empty (or
//                  its value "").
// A template may also take in another of the tools' files whole, before
// any value: {{>fitxer}} is the text of `fitxer` beside it (a script that
// two pages share).
// Every value is escaped where it goes, so no name a page shows becomes
// markup or code.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/espai.h"

namespace morvask::eines {

struct Valors {
    std::map<std::string, std::string> text;
    std::map<std::string, std::vector<Valors>> llistes;
    bool apostrofs = true;  // whether ' is escaped too (read on the page's own values only)
};

// `s` for HTML text and attributes in double quotes: & < > " and, with
// `apostrofs`, ' as entities.
std::string html(const std::string& s, bool apostrofs = true);

// `s` inside a string of a script: the quotes, the backslash, the line
// ends and what could close the script element escaped.
std::string script(const std::string& s);

// The page of template `plantilla` with `v`; throws std::runtime_error
// when it names a value that `v` lacks or does not close a part.
std::string omple(const std::string& plantilla, const Valors& v);

// The template `nom` (e.g. "pagines/run.html") among the tools' shared
// files, with the files it takes in; throws std::runtime_error when one
// is not there.
std::string plantilla(const std::string& nom);

}  // namespace morvask::eines
