// The tools' command line: one table of options per tool, read from argv
// and written out as its --help, so that the two cannot drift apart, with
// one form for each fault of a command line whichever tool reads it.
//
// Options and positional arguments come in any order; an option's value
// is the next argument (`--dt 30`), whatever it starts with. A number is
// checked against its range as it is read, before the tool does any work.
// `--help` (or `-h`) anywhere writes the help on standard output; a lone
// `--version` writes the version.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvask::eines {

// A fault of the command line. what() is the whole message, as the tool
// writes it after "TOOL: ".
struct ErrorLinia : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Map sizes in pixels, and their bounds.
struct Mida {
    int amplada, alcada;
};

class Linia {
  public:
    // `eina` is the tool's name, in its usage lines and its --version.
    explicit Linia(std::string eina);

    // The help around the options. Each form is a usage line after the
    // tool's name; without any, "[options]" and the positionals. The
    // prose before and after is given whole, each paragraph ending in
    // "\n"; a blank line comes between the parts.
    Linia& us(std::vector<std::string> formes);
    Linia& abans(std::string text);
    Linia& despres(std::string text);
    // Where each option's help starts, after the two spaces of indent
    // (default: two after the longest name and metavariable).
    Linia& columna(size_t c);
    // The list of options ends with --help and --version.
    Linia& ambajudaiversio();

    // The options. `noms` holds the option's names, '|' between them
    // ("-j|--jobs"); `ajuda` its help, '\n' between lines, or "" to leave
    // it out of the list (it is then described in the prose). A value
    // given twice: the last one counts.
    Linia& indicador(const char* noms, const char* ajuda, bool* desti);
    Linia& text(const char* noms, const char* metavar, const char* ajuda, std::string* desti);
    // A whole number from `minim` to `maxim`; `unitat` ("minutes") names
    // what it counts in the message.
    Linia& enter(const char* noms, const char* metavar, const char* ajuda, long* desti, long minim, long maxim,
                 const char* unitat = nullptr);
    Linia& real(const char* noms, const char* metavar, const char* ajuda, double* desti, double minim, double maxim,
                const char* unitat = nullptr);
    // WIDTHxHEIGHT in pixels, each side within its bounds.
    Linia& mida(const char* noms, const char* metavar, const char* ajuda, Mida* desti, Mida minim, Mida maxim);
    // One of `valors`.
    Linia& tria(const char* noms, const char* metavar, const char* ajuda, std::string* desti,
                std::vector<std::string> valors);
    // Repeatable: each value in its turn.
    Linia& llista(const char* noms, const char* metavar, const char* ajuda, std::vector<std::string>* desti);
    // A value of a form of the tool's own: `pren` takes it, or throws
    // ErrorLinia with the whole message.
    Linia& funcio(const char* noms, const char* metavar, const char* ajuda,
                  std::function<void(const std::string&)> pren);

    // The positional arguments, from `minim` to `maxim` of them, shown as
    // `metavar` in the default usage line. `nom` names one in the messages
    // ("input file"), read once the whole line is (it may hang on an
    // option given after them).
    Linia& posicionals(const char* metavar, std::function<std::string()> nom, std::vector<std::string>* desti,
                       size_t minim, size_t maxim);
    Linia& posicional(const char* metavar, const char* nom, std::string* desti, bool obligat);

    // Reads the line into the destinations. The status to end with when
    // it was --help or --version (already written); nothing when the tool
    // goes on. A fault throws ErrorLinia.
    std::optional<int> llegir(int argc, const char* const* argv);
    std::optional<int> llegir(int argc, char** argv) { return llegir(argc, const_cast<const char* const*>(argv)); }
    // Whether the option with this name was on the line just read.
    bool donada(const std::string& nom) const;

    std::string ajuda() const;

  private:
    struct Entrada {
        std::vector<std::string> noms;
        std::string metavar, ajuda;
        std::function<void(const std::string&)> pren;  // empty: a flag
        bool* indicador = nullptr;
        bool vista = false;
    };
    Entrada& afegir(const char* noms, const char* metavar, const char* ajuda);
    Entrada* troba(const std::string& nom);
    const Entrada* troba(const std::string& nom) const;

    std::string eina_, abans_, despres_, metavarposicionals_;
    std::vector<std::string> formes_;
    size_t columna_ = 0;
    bool ajudaiversio_ = false;
    std::vector<Entrada> entrades_;
    std::function<std::string()> nomposicional_;
    std::vector<std::string>* posicionals_ = nullptr;
    std::string* posicional_ = nullptr;
    size_t minim_ = 0, maxim_ = 0;
};

// A tool's end on a fault: "TOOL: MESSAGE" on standard error; status 1.
int fallada(const std::string& eina, const std::string& missatge);

}  // namespace morvask::eines
