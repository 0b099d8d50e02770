# One man page from its scdoc source: cmake -DSCDOC=... -DFONT=page.scd
# -DDESTI=page.N -P cmake/manual.cmake. scdoc's roff is tidied on the way
# so that the page lints clean:
# - scdoc opens a paragraph before and after every section heading and
#   at the end of every indented block; that one goes after the block's
#   .RE, where it parts two entries, and the empty ones (.P before .SH,
#   .SS or another .P, and right after a heading) are dropped, as every
#   formatter drops them;
# - groff's man macros turn hyphenation back on at .TH, so scdoc's .nh
#   before it does nothing and file names split at line ends: it goes
#   after .TH.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${FONT} OUTPUT_VARIABLE pagina RESULT_VARIABLE estat)
if(NOT estat EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${FONT}")
endif()
string(REPLACE "\n.nh\n" "\n" pagina "${pagina}")
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n" pagina "${pagina}")
string(REPLACE "\n.P\n.RE\n" "\n.RE\n.P\n" pagina "${pagina}")
foreach(passada 1 2)
  string(REGEX REPLACE "\n\\.P\n(\\.(SH|SS|P)[ \n])" "\n\\1" pagina "${pagina}")
  string(REGEX REPLACE "(\n\\.S[HS] [^\n]*)\n\\.P\n" "\\1\n" pagina "${pagina}")
endforeach()
file(WRITE ${DESTI}.tmp "${pagina}")
file(RENAME ${DESTI}.tmp ${DESTI})
