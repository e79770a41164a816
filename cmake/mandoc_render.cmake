# cmake -DMANDOC=<mandoc> -DPAGE=<page> -DFORMAT=html|doc -DOUT=<output> [-DOS=<footer>]
# [-DCRLF=ON]
# -P mandoc_render.cmake: the manual page rendered by mandoc into the output file. html is the
# page as a web page; doc is the plain text that the usage banner's KZCHOOSE.DOC promises, in
# ASCII and without the overstrikes that mark bold and underlined words for a printer, so that
# `type` and `more` show it right in any code page. OS is the footer's name and version (the
# page leaves it to the formatter, which would name the build machine). CRLF gives Windows'
# line ends.
set(os_option)
if(OS)
  set(os_option "-Ios=${OS}")
endif()
if(FORMAT STREQUAL "html")
  execute_process(COMMAND ${MANDOC} -Thtml ${os_option} ${PAGE} OUTPUT_VARIABLE body
                  COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND ${MANDOC} -Tascii ${os_option} ${PAGE} OUTPUT_VARIABLE body
                  COMMAND_ERROR_IS_FATAL ANY)
  # A character followed by a backspace is struck over by the next one: only the last stays.
  string(ASCII 8 backspace)
  string(REGEX REPLACE "[^\n]${backspace}" "" body "${body}")
endif()
string(REPLACE "\r\n" "\n" body "${body}")
if(CRLF)
  string(REPLACE "\n" "\r\n" body "${body}")
endif()
file(WRITE ${OUT} "${body}")
