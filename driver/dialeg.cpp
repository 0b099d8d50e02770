#include "driver/dialeg.h"

#include <string>

#include "base/taulaopcions.h"

namespace morvask::driver {

namespace {

// A menu: one character, and any other than its keys (Enter, the end of
// the input) takes its default; then the echo of the choice.
void menu(Lector& in, FILE* out, const Pregunta& p, const Opcio& o, Opcions* r) {
    int c = respostacaracter(in, out, textpregunta(p).c_str());
    const Resposta* a = respostatecla(p, c);
    if (!a) a = &p.respostes[p.predeterminada];
    posa(*r, o, a->valor);
    std::fputs(amb(p.eco, a->etiqueta).c_str(), out);
}

// The count, asked until it reads; above the threshold it asks for a
// confirmation, and anything but 's' refuses the count and asks again.
bool compte(Lector& in, FILE* out, const Pregunta& p, const Opcio& o, Opcions* r) {
    for (;;) {
        std::fputs(p.text, out);
        std::fflush(out);
        int n;
        Nombre llegit = respostanombre(in, &n);
        if (llegit == Nombre::final) return false;
        if (llegit == Nombre::invalid) continue;
        posa(*r, o, n);
        int confirmacio = 0;
        if (n > p.llindar) {
            confirmacio = respostacaracter(in, out, amb(p.confirmacio, std::to_string(n)).c_str());
            if (confirmacio == EOF) return false;
        }
        std::fputs(amb(p.eco, std::to_string(n)).c_str(), out);
        if (n <= p.llindar || confirmacio == 's') return true;
    }
}

// A yes/no question, put again until the answer is one of its keys.
bool sino(Lector& in, FILE* out, const Pregunta& p, const Opcio& o, Opcions* r) {
    for (;;) {
        int c = respostacaracter(in, out, p.text);
        if (c == EOF) return false;
        if (const Resposta* a = respostatecla(p, c)) {
            posa(*r, o, a->valor);
            return true;
        }
    }
}

}  // namespace

Final dialeg(Lector& in, FILE* out, Opcions* r) {
    *r = Opcions();
    netejarconsola(out);
    for (const Pregunta& p : preguntes()) {
        if (!espregunta(p, *r)) continue;
        const Opcio& o = *opcio(p.opcio);
        switch (p.forma) {
            case Forma::menu: menu(in, out, p, o, r); break;
            case Forma::compte:
                if (!compte(in, out, p, o, r)) return Final::senseentrada;
                break;
            case Forma::sino:
                if (!sino(in, out, p, o, r)) return Final::senseentrada;
                break;
        }
    }
    return Final::complet;
}

}  // namespace morvask::driver
