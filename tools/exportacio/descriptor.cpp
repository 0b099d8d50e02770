/*
 * Writes the text that textemps makes from the run's descriptor and times, or throws ErrorEina.
 */
#include "tools/exportacio/descriptor.h"

#include "io/fitxers.h"
#include "tools/comu/error.h"

namespace morvask::eines {

void escriuredescriptor(const std::string& cami, const Run& r) {
    if (!substituirnom(cami.c_str(), textemps(r.d, r.temps))) throw ErrorEina("cannot write " + cami);
}

}  // namespace morvask::eines
