/*
 * Tells whether a tool's output would fall on a file it must not replace. A caller gathers the
 * protected files, those of a run from fitxersdelarun, and perquenoescriure tests the output
 * against each with mateixcami, which goes by the file reached and not by the spelling of its
 * name.
 */
#include "io/sortides.h"

#include <filesystem>
#include <system_error>

#include "io/fitxers.h"

namespace morvask::io {

namespace fs = std::filesystem;

std::vector<Intocable> fitxersdelarun(const std::string& carpeta, const std::string& menys) {
    std::vector<Intocable> v;
    for (const char* nom : {"morvask.dat", "morvask.ctl", "morvask.run", "morvask.txt", "morvask.inici"})
        if (nom != menys) v.push_back({carpeta == "." ? nom : carpeta + "/" + nom, "a file of the run"});
    return v;
}

std::string carpetade(const std::string& cami) {
    fs::path p(cami);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

bool mateixcami(const std::string& a, const std::string& b) {
    fs::path pa = destinacio(a), pb = destinacio(b);
    std::error_code ea, eb;
    // equivalent sees through links but needs a file to exist. Failing that, the resolved names
    // are compared, and weakly_canonical resets `ea`, so the earlier error does not count.
    if (fs::equivalent(pa, pb, ea)) return true;
    fs::path ca = fs::weakly_canonical(pa, ea), cb = fs::weakly_canonical(pb, eb);
    return !ea && !eb && ca == cb;
}

std::string perquenoescriure(const std::string& sortida, const std::vector<Intocable>& intocables) {
    for (const Intocable& i : intocables)
        if (mateixcami(sortida, i.cami))
            return "the output " + sortida + " is " + (i.cami == sortida ? "" : i.cami + ", ") + i.que;
    return "";
}

}  // namespace morvask::io
