# Writes the man page vellumcraft(1) from the tool's own help, so that every command and option it has is
# described and none it lacks:  cmake -DTOOL=path/to/vellumcraft -DOUTPUT=vellumcraft.1 -DVERSION=x.y.z -P ...
cmake_minimum_required(VERSION 3.25)
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE overview RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${TOOL} --help failed")
endif()
string(REGEX MATCHALL "\n  vellumcraft [a-z-]+" listed "${overview}")

set(page ".TH VELLUMCRAFT 1 \"\" \"Vellumcraft ${VERSION}\" \"User Commands\"
.SH NAME
vellumcraft \\- load, convert, turn, invert and render image pages with the Vellumcraft library
.SH SYNOPSIS
.B vellumcraft
.I COMMAND
.RI [ ARGUMENT ...]
.br
.B vellumcraft
.I COMMAND
.B \\-\\-help
.br
.B vellumcraft \\-\\-threads
.I N COMMAND
.RI [ ARGUMENT ...]
.br
.B vellumcraft \\-\\-help
|
.B \\-\\-version
.SH DESCRIPTION
.B vellumcraft
is the sample host of the Vellumcraft image-document library. Each command shows one part of what a host
does with the library: loading a page from an image file, saving it as BMP, TIFF, JPEG or PNG, turning it by
quarter turns, inverting it, and drawing a zoomed, scrolled and shaded view of it into a device context.
.PP
.B \\-\\-help
lists the commands;
.I COMMAND
.B \\-\\-help
describes one;
.B \\-\\-version
prints the version and, on Linux, the instruction set (portable, sse2 or avx2) the stand-in's kernels run at,
which the environment variable VCPLATFORM_SIMD may lower.
.SH OPTIONS
.TP
\\fB\\-\\-threads\\fR \\fIN\\fR
Before the command: every call of the library's platform layer that splits its work (decoding, turning,
drawing, encoding) uses N threads, the calling one included; 1 keeps all the work on the calling thread.
A whole number from 1 to 256; by default, one per core the process may use. The output is the same for every N.
.SH COMMANDS
")

foreach(entry IN LISTS listed)
  string(REGEX REPLACE "^\n  vellumcraft " "" name "${entry}")
  execute_process(COMMAND "${TOOL}" ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${TOOL} ${name} --help failed")
  endif()
  string(REGEX REPLACE "^usage: vellumcraft " "" help "${help}")
  # Semicolons would split the list of lines: they travel as a placeholder.
  string(REPLACE ";" "@SEMICOLON@" help "${help}")
  string(REPLACE "\n" ";" lines "${help}")
  list(POP_FRONT lines synopsis)
  roff_escape("${synopsis}" synopsis)
  string(APPEND page ".SS \"${synopsis}\"\n")
  set(in_options FALSE)
  foreach(line IN LISTS lines)
    # An option or key, two blanks in, its description after two or more blanks.
    if(line MATCHES "^  ([^ ]+( [^ ]+)*)  +(.*)$")
      roff_escape("${CMAKE_MATCH_1}" option)
      roff_escape("${CMAKE_MATCH_3}" text)
      string(APPEND page ".TP\n.B ${option}\n${text}\n")
      set(in_options TRUE)
    elseif(line MATCHES "^  (-[^ ]+( [^ ]+)?)$")
      # An option with a long value list alone on its line, its description on the indented lines after it.
      roff_escape("${CMAKE_MATCH_1}" option)
      string(APPEND page ".TP\n.B ${option}\n")
      set(in_options TRUE)
    elseif(line MATCHES "^  -")
      # An option whose description is not set off by two blanks would run into the one before it.
      message(FATAL_ERROR "${name} --help: the option line \"${line}\" needs two blanks before its description")
    elseif(line STREQUAL "")
      if(NOT in_options)
        string(APPEND page ".PP\n")
      endif()
    else()
      string(STRIP "${line}" line)
      roff_escape("${line}" text)
      string(APPEND page "${text}\n")
    endif()
  endforeach()
endforeach()

string(APPEND page ".SH EXIT STATUS
.TP
.B 0
Success.
.TP
.B 1
An operation failed: a file could not be loaded, saved or drawn. The message on standard error names the
file, the library's status code and its sentence, then, in brackets, what GDI+ and the system said behind
the failure where the library recorded it, as in
.IR \"vellumcraft convert: in.png: status_imaging_failed: The file could not be opened or decoded. (GDI+ FileNotFound, system error 2)\"
.TP
.B 2
A usage error: an unknown command, a missing argument, or an option or value that can't be used. The message
is followed by the command's synopsis.
.SH ENVIRONMENT
.TP
.B VCPLATFORM_THREADS
On Linux, the largest number of threads the library's platform layer uses for decoding, scaling and encoding;
1 keeps all the work on the calling thread, and \\-\\-threads overrides it. The output is the same for every
value.
.SH SEE ALSO
The README (README.md) and the guide (guide.md) in /usr/share/doc/vellumcraft-doc, installed with the
vellumcraft-doc package, beside the HTML reference of the library's interface (html/index.html).
")
string(REPLACE "@SEMICOLON@" ";" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
