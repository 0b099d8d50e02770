#include "driver/execucio.h"
#include "model/precisio.h"

int main() {
    fixarfpu();
    return executa();
}
