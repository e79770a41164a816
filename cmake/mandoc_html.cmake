# cmake -DMANDOC=<mandoc> -DPAGE=<page> -DHTML=<output> -P mandoc_html.cmake: the manual page
# as HTML, written by mandoc to the output file.
execute_process(COMMAND ${MANDOC} -Thtml ${PAGE} OUTPUT_FILE ${HTML} COMMAND_ERROR_IS_FATAL ANY)
