" Checks how the ftdetect file reads and writes .Vek files: the CP949 file given shows Korean on the first
" open, and a new .Vek file ($VEKWORK/new.Vek) is written as CP949 with CR LF. Prints "ok" or each fault.
let s:bad = []
function! s:Expect(what, got, want) abort
  if a:got !=# a:want | call add(s:bad, a:what . ': ' . string(a:got) . ' not ' . string(a:want)) | endif
endfunction

call s:Expect('first line', getline(1), '/ 한글 대본')
call s:Expect('second line', getline(2), 'print(270, 180, "새 게임")')
call s:Expect('fileencoding', &fileencoding, 'cp949')
call s:Expect('fileformat', &fileformat, 'dos')
call s:Expect('filetype', &filetype, 'vek')
" The options of every other file are as they were.
call s:Expect('fileencodings after', &fileencodings, 'ucs-bom,utf-8,default,latin1')
call s:Expect('fileformats after', &fileformats, 'unix,dos')

let s:new = $VEKWORK . '/new.Vek'
call delete(s:new)
execute 'edit ' . fnameescape(s:new)
call setline(1, ['print(10, 10, "안녕")', 'press any key'])
write
call s:Expect('new file bytes', readfile(s:new, 'b'),
      \ [iconv("print(10, 10, \"안녕\")\r", 'utf-8', 'cp949'), "press any key\r", ''])

" A script written with line feeds alone and no Korean: read without a stray ^M, written back CP949 CR LF.
let s:plain = $VEKWORK . '/plain.vek'
call writefile(['halt script'], s:plain, 'b')
execute 'edit ' . fnameescape(s:plain)
call s:Expect('plain line', getline(1), 'halt script')
call s:Expect('plain fileencoding', &fileencoding, 'cp949')
call append(0, '/ 끝')
write
call s:Expect('plain bytes', readfile(s:plain, 'b'), [iconv("/ 끝\r", 'utf-8', 'cp949'), "halt script\r", ''])

" A UTF-8 script stays UTF-8: the player reads it as such, so it is no CP949 file misread.
let s:utf8 = $VEKWORK . '/utf8.VEK'
call writefile(["print(1, 1, \"가\")\r", ""], s:utf8, "b")
execute 'edit ' . fnameescape(s:utf8)
call s:Expect('utf-8 line', getline(1), 'print(1, 1, "가")')
call s:Expect('utf-8 fileencoding', &fileencoding, 'utf-8')

call writefile(empty(s:bad) ? ['ok'] : s:bad, '/dev/stdout')
qa!
