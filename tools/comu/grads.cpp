/*
 * Runs GrADS commands as child processes and turns what they wrote into text the tools can search.
 * The scripts have to be in the working folder first, through copiascripts, because every process
 * starts there. executagrads pairs each command with its log file, hands the batch to executatots
 * and reads the logs back at the end. The remaining functions take such a log as a string and pick
 * lines out of it, touching no files.
 */
#include "tools/comu/grads.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "tools/comu/compartits.h"
#include "tools/comu/processos.h"

namespace fs = std::filesystem;

namespace morvask::eines {

namespace {

std::string llegeix(const std::string& cami) {
    std::ifstream f(cami, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Looks only where a line starts, p jumping from one newline to the next: with the marker "ok",
// "ok 1\nx ok\nok 2" counts 2.
size_t comptamarques(const std::string& text, const std::string& marca) {
    size_t n = 0;
    for (size_t p = 0; p < text.size();) {
        if (text.compare(p, marca.size(), marca) == 0) n++;
        size_t q = text.find('\n', p);
        p = q == std::string::npos ? text.size() : q + 1;
    }
    return n;
}

}  // namespace

std::string copiascripts(const std::string& dir, const std::vector<std::string>& noms) {
    for (const std::string& n : noms) {
        std::string c = trobacompartit(n);
        std::error_code e;
        // With the error_code argument a failed copy gives false instead of throwing. Scripts
        // copied before the failing one stay in the folder.
        if (c.empty() || !fs::copy_file(c, dir + "/" + n, fs::copy_options::overwrite_existing, e)) return n;
    }
    return "";
}

std::vector<std::string> executagrads(const std::string& dir, const std::vector<std::string>& ordres,
                                      const std::vector<std::string>& logs, int maxim, const std::function<void()>& tic,
                                      Progres* progres, const std::string& marca) {
    std::vector<Programa> ps;
    // Commands and logs are paired by index, so `logs` needs at least as many names as `ordres`.
    for (size_t k = 0; k < ordres.size(); k++) {
        Programa p;
        p.arguments = {"grads", "-blxc", ordres[k]};
        p.dir = dir;
        p.sortida = dir + "/" + logs[k];
        ps.push_back(p);
    }
    // The logs are read twice a second, as often as the line is redrawn.
    long vegades = 0;
    auto cada = [&] {
        if (tic) tic();
        // Calls 0, 5, 10 and so on get past this test; tic comes before it and so runs on every
        // call.
        if (!progres || !Progres::terminal() || vegades++ % 5) return;
        size_t fets = 0;
        // Each count starts from nothing over the whole logs, and a log that cannot be opened
        // reads as empty and adds 0.
        for (const std::string& l : logs) fets += comptamarques(llegeix(dir + "/" + l), marca);
        progres->mostra(static_cast<long>(fets));
    };
    executatots(ps, maxim, cada);
    if (progres) progres->acaba();
    std::vector<std::string> textos;
    for (const std::string& l : logs) textos.push_back(llegeix(dir + "/" + l));
    return textos;
}

std::vector<std::string> liniesamb(const std::string& log, const std::string& marca) {
    std::vector<std::string> r;
    std::istringstream s(log);
    for (std::string l; std::getline(s, l);)
        if (l.compare(0, marca.size(), marca) == 0) r.push_back(l);
    return r;
}

std::string errorsgrads(const std::string& log, const std::string& marcaerror, size_t maxim) {
    std::string r;
    std::istringstream s(log);
    size_t n = 0;
    for (std::string l; n < maxim && std::getline(s, l);)
        if (l.find(marcaerror) != std::string::npos || l.find("Error") != std::string::npos) r += l + "\n", n++;
    return r;
}

std::string cua(const std::string& log, size_t n) {
    std::vector<std::string> ls;
    std::istringstream s(log);
    for (std::string l; std::getline(s, l);) ls.push_back(l);
    // (A last line without its newline ends without one, as tail leaves it.)
    bool tancat = log.empty() || log.back() == '\n';
    std::string r;
    // Five lines with n = 2 start at k = 3. The comparison comes before the subtraction, which
    // would wrap round on a log shorter than n.
    for (size_t k = ls.size() > n ? ls.size() - n : 0; k < ls.size(); k++)
        r += ls[k] + (k + 1 < ls.size() || tancat ? "\n" : "");
    return r;
}

}  // namespace morvask::eines
