# Writes the manual page of a program from its own --help, so the two never differ.
#   cmake -DPROGRAM=path -DNAME=polyvu_sse2 -DVERSION=1.0.0 -DOUT=file.1 -P make_man_page.cmake
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
# troff: a backslash is written doubled, a minus as \-, and a line may not start with a
# control character.
string(REPLACE "\\" "\\\\" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE "${OUT}" ".TH ${NAME} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"
.SH NAME
${NAME} \\- interactive CPU\\-only 3D renderer and mesh workbench
.SH SYNOPSIS
.B ${NAME}
[\\fIFILE\\fR]
.br
.B ${NAME}
\\-\\-headless [\\-\\-screen \\fIW\\fRx\\fIH\\fR] [\\-\\-script \\fISCRIPT\\fR] [\\fIFILE\\fR]
.br
.B ${NAME}
\\-\\-snapshot \\fIOUT.png\\fR [\\-\\-screen \\fIW\\fRx\\fIH\\fR] [\\-\\-model \\fIN\\fR] \\fIFILE\\fR
.br
.B ${NAME}
\\-\\-thumbnail \\fISIZE\\fR \\fIIN\\fR \\fIOUT.png\\fR
.br
.B ${NAME}
\\-\\-convert \\fIOUT\\fR \\fIFILE\\fR
.SH DESCRIPTION
${NAME} holds one triangle mesh and redraws it every frame on the CPU, with 22 draw
models, editing with the mouse and mesh repair passes. What follows is the program's own
\\fB\\-\\-help\\fR.
.PP
.nf
${help}.fi
.SH EXIT STATUS
0 on success; 1 when an object file can't be read or an output can't be written; 2 for a
malformed command line or script.
")
