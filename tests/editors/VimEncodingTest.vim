" Checks how the ftdetect file reads and writes .Vek files: the CP949 file given shows Korean on the first
" open, a new .Vek file ($VEKWORK/new.Vek) is written as CP949 with CR LF, and each file is read in the
" encoding the player reads it in. Prints "ok" or each fault.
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

" Each file is read as the player reads it, and a save gives back its bytes: UTF-8 only with a byte-order
" mark, or when the bytes are valid UTF-8 and not valid CP949. [name, bytes, first line, 'fileencoding']
let s:cases = [
      \ ['UTF-8, not CP949', "print(1, 1, \"가\")\r\n", 'print(1, 1, "가")', 'utf-8'],
      \ ['CP949 that is valid UTF-8 too', "add name(\"\xc3\xb9\xc2\xb0\")\r\n", 'add name("첫째")', 'cp949'],
      \ ['those bytes after a byte-order mark', "\xef\xbb\xbfadd name(\"\xc3\xb9\xc2\xb0\")\r\n",
      \  'add name("ù°")', 'utf-8'],
      \ ['CP949 that Vim alone takes for UTF-8 (an overlong form)', "print(1, 1, \"\xc0\xaf\")\r\n",
      \  'print(1, 1, "유")', 'cp949'],
      \ ]
let s:n = 0
for [s:name, s:bytes, s:line, s:fenc] in s:cases
  let s:n += 1
  let s:file = $VEKWORK . '/case' . s:n . '.VEK'
  call writefile(split(s:bytes, "\n", 1), s:file, 'b')
  silent! execute 'edit! ' . fnameescape(s:file)
  call s:Expect(s:name . ': line', getline(1), s:line)
  call s:Expect(s:name . ': fileencoding', &fileencoding, s:fenc)
  silent! write
  call s:Expect(s:name . ': bytes after a save', readfile(s:file, 'b'), split(s:bytes, "\n", 1))
endfor

call writefile(empty(s:bad) ? ['ok'] : s:bad, '/dev/stdout')
qa!
