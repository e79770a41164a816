# cmake -DMANDOC=<mandoc> -DPAGE=<page> -DHTML=<output> -P mandoc_html.cmake: the manual page
# as HTML, written by mandoc to the output file with CR LF line ends, as the zip's other texts.
execute_process(COMMAND ${MANDOC} -Thtml ${PAGE} OUTPUT_VARIABLE html COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\r\n" "\n" html "${html}")
string(REPLACE "\n" "\r\n" html "${html}")
file(WRITE ${HTML} "${html}")
