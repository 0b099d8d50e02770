#include "eines/eines.h"

#include <cmath>
#include <sstream>

#include "ajuda.h"

bool disponible(const std::string& ordre) {
    if (ordre.empty()) return false;
    std::string o = "command -v '" + ordre + "' >/dev/null 2>&1";
    return std::system(o.c_str()) == 0;
}

std::string textde(const Malla& m) {
    std::ostringstream s;
    s.precision(10);
    s << m.cols << "\n" << m.lon0 << "\n" << m.dlon << "\n" << m.files << "\n" << m.lat0 << "\n" << m.dlat << "\n";
    for (double v : m.z) s << v << "\n";
    return s.str();
}

Malla llegirmalla(const std::string& text) {
    std::istringstream s(text);
    Malla m;
    double c, f;
    s >> c >> m.lon0 >> m.dlon >> f >> m.lat0 >> m.dlat;
    m.cols = static_cast<int>(c);
    m.files = static_cast<int>(f);
    double v;
    while (s >> v) m.z.push_back(v);
    return m;
}

std::vector<double> registreinicial(const Malla& m) {
    std::vector<double> r(m.z);
    for (size_t k = 1; k < r.size(); k++)
        if (r[k] - r[k - 1] > 1000) r[k] = r[k - 1];
    for (double& v : r) v = std::trunc(v);
    return r;
}

int executamorvask(const std::string& dir, const std::string& respostes) {
    escriurefitxer(dir + "/morvask.ctl", llegirfitxer(std::string(EXEMPLES_DIR) + "/morvask.ctl"));
    return executar(dir, MORVASK_BIN, respostes, nullptr, nullptr);
}

std::vector<std::string> sondagrads(const std::string& dir, const std::string& punts) {
    escriurefitxer(dir + "/sonda.gs", llegirfitxer(std::string(EINES_PROVES_DIR) + "/sonda.gs"));
    std::string sortida;
    executar(dir, "grads -blxc \"run sonda.gs " + punts + "\"", "", &sortida, nullptr);
    std::vector<std::string> linies;
    std::istringstream s(sortida);
    std::string l;
    while (std::getline(s, l))
        if (l.rfind("SONDA ", 0) == 0) linies.push_back(l);
    return linies;
}
