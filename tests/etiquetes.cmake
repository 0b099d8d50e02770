# The ctest labels of the GoogleTest cases, so that `ctest -L unitat` (or a
# test preset) picks a part of the suite by name. ctest reads this file
# after the lists of cases that gtest_discover_tests wrote (proves_TESTS,
# proves_eines_TESTS): a new case takes its suite's labels by itself, and a
# new suite of `proves` needs a line here, or Etiquetes.CadaProvaEnTeAlguna
# fails.
#
#   unitat    the arithmetic, the data files, the dialogue and the model,
#             in the test process (also under qemu for the ARM build)
#   fils      the sweeps and solves, threaded (also under ThreadSanitizer)
#   execucio  cases that start the program and read what it writes
#   eines     the companion tools, the Makefile and the installation
#   lent      several seconds here, or minutes under emulation
#   construccio  the build's own checks (the kernels' objects, these labels)
#   python    the Python module (python/tests, pytest; set in tests/CMakeLists.txt)

set(morvask_etiquetes_unitat
  Precisio Estes EstesX87 Sinus Dades Camp Descriptor Dialeg Derivades Coriolis Forcament Relaxacio Filtre
  Actualitzacio Pas Resum Instant TaulaOpcions Triabandes)
set(morvask_etiquetes_fils Escombrada Relaxacio Pas)
set(morvask_etiquetes_execucio Execucio Exemple Referencia Fallades Hostils Extrems Previsions HoraInici)

# Single cases beyond their suite's labels: NAME=LABEL[,LABEL...].
set(morvask_etiquetes_casos
  "Escombrada.PrevisionsSenceresIguals=execucio,lent"
  "Relaxacio.LimitDeVintMilEscombrades=lent"
  "Plot.MilNivellsDibuixatsIAnimats=lent"
  "Plot.TriaNivellsIProgresNomesEnUnTerminal=lent"
  "Plot.UnMapaPerRegistreINoMes=lent"
  "Plot.ElsNivellsNoFisicsAmbEscalaPropiaIMarcats=lent"
  "HostilsEines.MorvaskLoadNoDeixaCarrega=lent"
  "HostilsEines.UnSaltDeLiniaNoEsFaOrdre=lent"
  "HostilsEines.ElsEnllacosDeLaPaginaNoSonOrdres=lent"
  "Experiment.TresMembresDeLExempleIElFull=lent"
  "Experiment.ElsMembresEsReparteixenElsNuclis=lent"
  "Grib.LesDuesViesDonenElMateixCamp=lent")

# Appends to `sortida` the labels that the table gives the case `nom`.
function(morvask_etiquetes_de nom sortida)
  set(etiquetes ${${sortida}})
  string(REGEX REPLACE "\\..*" "" suite "${nom}")
  foreach(etiqueta unitat fils execucio)
    list(FIND morvask_etiquetes_${etiqueta} "${suite}" lloc)
    if(NOT lloc EQUAL -1)
      list(APPEND etiquetes ${etiqueta})
    endif()
  endforeach()
  foreach(cas IN LISTS morvask_etiquetes_casos)
    string(REGEX REPLACE "[=,]" ";" parts "${cas}")
    list(GET parts 0 nomcas)
    if(nomcas STREQUAL nom)
      list(SUBLIST parts 1 -1 mes)
      list(APPEND etiquetes ${mes})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES etiquetes)
  set(${sortida} ${etiquetes} PARENT_SCOPE)
endfunction()

foreach(nom IN LISTS proves_TESTS)
  set(etiquetes "")
  morvask_etiquetes_de("${nom}" etiquetes)
  if(etiquetes)
    set_tests_properties("${nom}" PROPERTIES LABELS "${etiquetes}")
  endif()
endforeach()
foreach(nom IN LISTS proves_eines_TESTS)
  set(etiquetes eines)
  morvask_etiquetes_de("${nom}" etiquetes)
  set_tests_properties("${nom}" PROPERTIES LABELS "${etiquetes}")
endforeach()
