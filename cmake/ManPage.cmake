# Makes a manual page from its template: the option list the options table
# prints (orvalis_manual_options) goes where the template says @OPTIONS@.
#   cmake -DTEMPLATE=<page.6.in> -DOPTIONS=<list> -DVERSION=<version>
#         -DOUTPUT=<page.6> -P ManPage.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} page)
file(READ ${OPTIONS} options)
string(FIND "${page}" "@OPTIONS@\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no line '@OPTIONS@'")
endif()
string(REPLACE "@OPTIONS@\n" "${options}" page "${page}")
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
