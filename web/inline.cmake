cmake_minimum_required(VERSION 3.25)
# Writes the page: page.html with its stylesheet, its script and the composer's module put
# inside (MODULE, the single-file build), or, with MODULE empty, a <script src> of
# pestroslov.js beside it.
file(READ ${SOURCE}/page.html html)
file(READ ${SOURCE}/page.css css)
file(READ ${SOURCE}/page.js js)
if(MODULE)
  file(READ ${MODULE} module)
  # Text in a <script> ends at the first "</script"; in JavaScript "<\/" reads the same.
  string(REPLACE "</script" "<\\/script" module "${module}")
  set(module "<script>\n${module}</script>")
else()
  set(module "<script src=\"pestroslov.js\"></script>")
endif()
string(REPLACE "</script" "<\\/script" js "${js}")
string(REPLACE "/*@STYLE@*/" "${css}" html "${html}")
string(REPLACE "<!--@MODULE@-->" "${module}" html "${html}")
string(REPLACE "/*@SCRIPT@*/" "${js}" html "${html}")
file(WRITE ${OUT} "${html}")
