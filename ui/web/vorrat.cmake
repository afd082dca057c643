# Writes the page's service worker (vorrat.js) with its stock: the files FILES in the folder FOLDER,
# and the build's mark, a hash of their names and contents, so that every change of a file gives
# the stock a new name. Run at build time, after the files are made.
#
#   cmake -DFOLDER=... -DFILES=a,b,c -DTEMPLATE=vorrat.js -DOUTPUT=.../vorrat.js -P vorrat.cmake
string(REPLACE "," ";" dateien "${FILES}")
set(inhalt "")
foreach(datei IN LISTS dateien)
  if(NOT EXISTS ${FOLDER}/${datei})
    message(FATAL_ERROR "vorrat.cmake: ${FOLDER}/${datei} is missing")
  endif()
  file(SHA256 ${FOLDER}/${datei} summe)
  string(APPEND inhalt "${datei} ${summe}\n")
endforeach()
string(SHA256 summe "${inhalt}")
string(SUBSTRING ${summe} 0 16 FOLVARIX_STAND)
string(REPLACE ";" " " FOLVARIX_DATEIEN "${dateien}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
