" Checks the syntax groups Vim gives sample.Vek with vek.vim ($VEKSYN): prints "ok" or each mismatch.
syntax on
execute 'source ' . fnameescape($VEKSYN)
" [line, column, the group that must be there]
let s:checks = [[1,1,'vekComment'],[3,5,'vekBlockComment'],[5,1,'vekDeclaration'],[6,1,'vekDefineKeyword'],[7,1,'vekMarker'],[8,1,'vekLabel'],[9,17,'vekNumber'],[10,1,'vekConditional'],[10,8,'vekCondition'],[11,20,'vekCommand'],[12,8,'vekComment'],[13,1,'vekConditional'],[14,4,'vekCommand'],[14,19,'vekString'],[15,1,'vekRepeat'],[15,15,'vekRepeat'],[16,4,'vekCommand'],[17,1,'vekFlow'],[19,1,'vekFlow'],[20,1,'vekSubKeyword'],[21,4,'vekFlow']]
let s:bad = []
for [l, c, want] in s:checks
  let got = synIDattr(synID(l, c, 1), 'name')
  if got !=# want | call add(s:bad, l . ':' . c . ' ' . got . ' not ' . want) | endif
endfor
call writefile(empty(s:bad) ? ['ok'] : s:bad, '/dev/stdout')
qa!
