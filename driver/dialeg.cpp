/*
 * Fills the run's settings by asking in a fixed order, with later questions depending on earlier
 * answers. Single-key menus fall back to a default on any other key, even at end of input, whereas
 * the count and the yes/no questions repeat until usable and end the dialogue when input runs out.
 * Settings are written as they are answered, so the caller should use them only after `complet`.
 */
#include "driver/dialeg.h"

namespace {

// Puts a yes/no question until the answer is 's' or 'n'. Returns 's', 'n'
// or EOF.
int sino(Lector& in, FILE* out, const char* pregunta) {
    // When input is not a terminal, each retry first drops the rest of the line, so "xs" is one
    // wrong answer and not an x followed by an s.
    for (;;) {
        int c = respostacaracter(in, out, pregunta);
        if (c == 's' || c == 'n' || c == EOF) return c;
    }
}

}  // namespace

Final dialeg(Lector& in, FILE* out, Respostes* r) {
    netejarconsola(out);

    int c =
        respostacaracter(in, out, "\ninterval de temps, en minuts ?\n\n\t1 - 15\n\t2 - 30\n\t3 - 60\n\tenter - 15\n");
    r->dtmin = c == '2' ? 30 : c == '3' ? 60 : 15;
    std::fprintf(out, "has triat %d minuts ", r->dtmin);

    for (;;) {
        std::fputs("\nquants d'intervals vols calcular?    ", out);
        std::fflush(out);
        int n;
        Nombre llegit = respostanombre(in, &n);
        if (llegit == Nombre::final) return Final::senseentrada;
        // The reader has already dropped the bad line, so asking again cannot meet the same text.
        if (llegit == Nombre::invalid) continue;
        r->nintervals = n;
        int confirmacio = 0;
        if (n > 100) {
            // The text takes 43 characters besides the number, which has at most 10 digits here,
            // so it fits in 64 with its terminator.
            char pregunta[64];
            std::snprintf(pregunta, sizeof pregunta, "\nhas triat %d intervals; es correcte ?  (s/n)", n);
            confirmacio = respostacaracter(in, out, pregunta);
            if (confirmacio == EOF) return Final::senseentrada;
        }
        std::fprintf(out, "has triat %d intervals", n);
        // 100 is accepted at once; 101 needs an 's', and any other key goes back to the count,
        // whose next answer overwrites nintervals.
        if (n <= 100 || confirmacio == 's') break;
    }

    c = respostacaracter(in, out,
                         "\nvelocitat de rotacio de la terra?\n\n\t1 - 1x\n\t2 - 0.5x\n\t3 - 0.25x\n\t4 - 2x"
                         "\n\t5 - 4x\n\tenter - 1x\n");
    std::fputs("has triat una velocitat de rotacio de  ", out);
    const char* text = " 1x";
    r->nf = 1.0f;
    // clang-format off
    switch (c) {  // the menu, a choice a line
        case '2': r->nf = 0.5f; text = " 0.5x"; break;
        case '3': r->nf = 0.25f; text = " 0.25x"; break;
        case '4': r->nf = 2.0f; text = " 2x"; break;
        case '5': r->nf = 4.0f; text = " 4x"; break;
        default: break;
    }
    // clang-format on
    std::fputs(text, out);

    // Set here because the single-hemisphere branch returns without asking about the sign; that
    // branch leaves equador as the caller passed it.
    r->canvisigne = 0;
    c = sino(in, out, "\nles dades son de nomes un hemisferi? (s/n)  ");
    if (c == EOF) return Final::senseentrada;
    if (c == 's') {
        r->bihemis = 0;
        c = sino(in, out, "vols treure el filtre passa-baixos? (s/n)  ");
        if (c == EOF) return Final::senseentrada;
        // The two branches ask opposite questions: here 's' removes the filter and gives 0, while
        // with two hemispheres 's' adds it and gives 1.
        r->filtrar = c == 's' ? 0 : 1;
        return Final::complet;
    }
    r->bihemis = 1;
    c = sino(in, out, "vols posar el filtre passa-baixos? (s/n)  ");
    if (c == EOF) return Final::senseentrada;
    r->filtrar = c == 's' ? 1 : 0;
    c = sino(in, out, "\nvols canviar el signe del parametre de coriolis? (s/n)    ");
    if (c == EOF) return Final::senseentrada;
    r->canvisigne = c == 's' ? 1 : 0;
    c = sino(in, out, "\nvols alterar el valor d'f a la zona equatorial? (s/n)    ");
    if (c == EOF) return Final::senseentrada;
    r->equador = c == 's' ? 1 : 0;
    return Final::complet;
}
