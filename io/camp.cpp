/*
 * Reads an analysis as text, six header numbers and then files x cols heights, one
 * whitespace-separated word at a time, so line breaks carry no meaning. llegirentrada leads: the
 * header comes first because its counts say how many heights llegircamp must read, and they are
 * checked in between. Both readers return how far they got in a LecturaNombres, from which
 * llegirentrada words its message. omplircamp copies a flat run of heights into the grid.
 */
#include "io/camp.h"

#include <cctype>
#include <cstdlib>

#include "base/precisio.h"

namespace morvask::io {

// Accepts "5", "1.", ".5" and "+5e3"; refuses ".", "1e" and "12abc". It also refuses "0x10", "inf"
// and "nan", which strtof would take.
bool esdecimal(const std::string& t) {
    size_t k = 0, n = t.size();
    if (k < n && (t[k] == '+' || t[k] == '-')) k++;
    size_t xifres = 0;
    while (k < n && std::isdigit(static_cast<unsigned char>(t[k]))) k++, xifres++;
    if (k < n && t[k] == '.') {
        k++;
        while (k < n && std::isdigit(static_cast<unsigned char>(t[k]))) k++, xifres++;
    }
    if (xifres == 0) return false;
    if (k < n && (t[k] == 'e' || t[k] == 'E')) {
        k++;
        if (k < n && (t[k] == '+' || t[k] == '-')) k++;
        size_t exponent = 0;
        while (k < n && std::isdigit(static_cast<unsigned char>(t[k]))) k++, exponent++;
        if (exponent == 0) return false;
    }
    return k == n;
}

bool llegirnombre(FILE* in, float* v, bool* final, std::string* text) {
    int c;
    do c = std::getc(in);
    while (c != EOF && std::isspace(c));
    std::string token;
    while (c != EOF && !std::isspace(c)) {
        token += static_cast<char>(c);
        c = std::getc(in);
    }
    // The skip above stops at a word or at the end of input, so an empty token means nothing is
    // left. A bad word gives false with final unset, and *v keeps its value.
    if (final) *final = token.empty();
    if (text) *text = token;
    if (token.empty() || !esdecimal(token)) return false;
    // The conversion of a decimal number, correctly rounded (an overflow
    // gives an infinity, as the formatted read did).
    *v = std::strtof(token.c_str(), nullptr);
    return true;
}

LecturaNombres llegircapcalera(FILE* in, Malla& m, std::string* textos) {
    LecturaNombres l = {0, false, ""};
    Capcalera& h = m.hdr;
    float* const valors[7] = {nullptr, &h.columnes, &h.lon1, &h.dlon, &h.files, &h.lat1, &h.dlat};
    for (int k = 1; k <= 6; k++) {
        if (!llegirnombre(in, valors[k], &l.final, &l.text)) return l;
        if (textos) textos[k] = l.text;
        l.llegits = k;
    }
    // Reached only with all six values read; an early return leaves m.cols and m.files as they
    // were.
    m.cols = to_int32(h.columnes);
    m.files = to_int32(h.files);
    return l;
}

// Compares with the value before it after any replacement, so a run of spikes is flattened whole:
// 5500, 9999, 9999, 5510 becomes 5500, 5500, 5500, 5510. Falls stay, and so does buf[1].
void despuntar(float* buf, int n) {
    const float salt = 1000.0f;
    for (int k = 2; k <= n; k++)
        if (wide(buf[k]) - wide(buf[k - 1]) > wide(salt)) buf[k] = buf[k - 1];
}

// Fills buf[1] to buf[n], so buf needs room for n + 1 floats.
LecturaNombres llegircamp(FILE* in, int n, float* buf) {
    LecturaNombres l = {0, false, ""};
    while (l.llegits < n && llegirnombre(in, &buf[l.llegits + 1], &l.final, &l.text)) l.llegits++;
    if (l.llegits == n) despuntar(buf, n);
    return l;
}

bool llegirentrada(FILE* entrada, Malla& m, float* buf, char* missatge, size_t mida) {
    std::string textos[7];
    LecturaNombres l = llegircapcalera(entrada, m, textos);
    const int32_t files = m.files, cols = m.cols;
    if (l.llegits < 6) {
        if (l.final)
            std::snprintf(missatge, mida, "morvask.txt s'acaba abans del valor %d de la capcalera (en te 6)",
                          l.llegits + 1);
        else
            std::snprintf(missatge, mida, "el valor %d de la capcalera de morvask.txt no es un nombre: \"%.40s\"",
                          l.llegits + 1, l.text.c_str());
        return false;
    }
    if (cols < 1 || cols > MAXPUNTS || files < 1 || files > MAXPUNTS) {
        std::snprintf(missatge, mida,
                      "la capcalera de morvask.txt dona %.40s columnes i %.40s files; "
                      "totes dues han de ser entre 1 i %d",
                      textos[1].c_str(), textos[4].c_str(), MAXPUNTS);
        return false;
    }
    if (m.hdr.dlat == 0.0f) {
        std::snprintf(missatge, mida,
                      "la capcalera de morvask.txt dona un pas de latitud de %.40s: amb 0 la malla no te "
                      "separacio",
                      textos[6].c_str());
        return false;
    }
    int n = files * cols;
    l = llegircamp(entrada, n, buf);
    // Positions in the messages count from the start of the file: after 3 good heights the next is
    // value 6 + 3 + 1 = 10.
    if (l.llegits < n) {
        if (l.final)
            std::snprintf(missatge, mida, "morvask.txt s'acaba abans del valor %d de %d", 6 + l.llegits + 1, 6 + n);
        else
            std::snprintf(missatge, mida, "el valor %d de %d de morvask.txt no es un nombre: \"%.40s\"",
                          6 + l.llegits + 1, 6 + n, l.text.c_str());
        return false;
    }
    return true;
}

// Takes alcades from index 0, row after row, into a grid whose rows and columns count from 1.
void omplircamp(const float* alcades, const Malla& m, GridField& geopot) {
    int k = 0;
    for (int i = 1; i <= m.files; i++)
        for (int j = 1; j <= m.cols; j++) {
            geopot[i][j] = alcades[k];
            k = k + 1;
        }
}

}  // namespace morvask::io
