#include "driver/execucio.h"
#include "base/precisio.h"

int main() {
    fixarfpu();
    return executa();
}
