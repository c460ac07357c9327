" Vim syntax file for vek scripts (*.Vek): comments, labels, sub, if/else, for, #define, texts, numbers.
if exists("b:current_syntax")
  finish
endif

" Values first: where two items match at one position, Vim takes the one defined last.
syn region  vekString       start=+"+ end=+"\|$+ oneline
syn match   vekNumber       "\<\d\+\>"
syn match   vekNumber       "\$\x\+\>"
syn match   vekNumber       "\<0[xX]\x\+\>"
syn match   vekBracket      "[\[\]]"
syn match   vekOperator     "[-+*/%=]"

" Comments: a line starting with "/", an indented line starting with "//", and "{" ... "}" blocks.
syn match   vekComment      "^/.*$"
syn match   vekComment      "^ \+//.*$"
syn region  vekBlockComment start="^{" end="^}.*$"

" Markers of events and person sections: whole lines only.
syn match   vekMarker       "^\(Normal Event Begin\|Time Event Begin\|Script File Ready\|Scription Ready\|Scription End\|Script File Begin\)$"

" Labels: a line ending with ":", and "sub NAME".
syn match   vekLabel        "^[^/{}].*:$"
syn match   vekSub          "^ *sub \+.*$" contains=vekSubKeyword
syn match   vekSubKeyword   "^ *sub" contained

syn match   vekDefine       "^#\(define\|macro\) \+\S\+" contains=vekDefineKeyword
syn match   vekDefineKeyword "^#\(define\|macro\)" contained
syn match   vekDeclaration  "^variable "

syn match   vekConditional  "^ *\(if\( not\)\?\|else\)\>"
syn match   vekRepeat       "^ *for\>"
syn keyword vekRepeat       to step
syn match   vekFlow         "^ *\(halt script\|return\) *$"
syn match   vekFlow         "\<\(goto\|gosub\)\ze *("

syn match   vekCommand      "\<\(debug value\|debug string\|halt program\|test function\|init display\|open display\|close display\|load back ground\|draw bitmap\|shade bitmap\|refresh back ground\|print\|set dialog clip\|press any key\|add name\|add dialog\|display dialog\|clear dialog\|intensity in\|intensity out\)\ze *("
syn match   vekCondition    "\<\(equal to\|greater than\|less than\|greater equal\|less equal\)\ze *("

hi def link vekComment       Comment
hi def link vekBlockComment  Comment
hi def link vekMarker        PreProc
hi def link vekLabel         Label
hi def link vekSub           Function
hi def link vekSubKeyword    Keyword
hi def link vekDefine        Macro
hi def link vekDefineKeyword PreProc
hi def link vekDeclaration   Type
hi def link vekConditional   Conditional
hi def link vekRepeat        Repeat
hi def link vekFlow          Statement
hi def link vekCommand       Function
hi def link vekCondition     Function
hi def link vekString        String
hi def link vekNumber        Number
hi def link vekBracket       Delimiter
hi def link vekOperator      Operator

syn sync fromstart

let b:current_syntax = "vek"
