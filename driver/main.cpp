#include "base/precisio.h"
#include "driver/execucio.h"
#include "driver/proces.h"

int main() {
    obrirestandard();
    fixarfpu();
    return executa();
}
