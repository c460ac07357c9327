" Vim file type detection for vek scripts: Main.Vek and every other *.Vek (any case), read and written as
" CP949 with CR LF line breaks, as the player reads them.
"
" 'fileencodings' and 'fileformats' are global and decide how a file is read before BufRead runs, so they
" are set for the one read (BufReadPre) and put back after it. The encoding is chosen by the player's own
" rule, byte for byte: a text that starts with a UTF-8 byte-order mark is UTF-8; so is one that is valid
" UTF-8, holds a byte of 128 or more, and is not valid CP949; anything else is CP949, also a CP949 file
" whose bytes happen to form UTF-8 too (such as "첫째"). A file with no byte of 128 or more is given CP949
" for its writing, so that Korean typed into it later is saved as the player reads it. With 'fileformats'
" "dos" alone a line feed without a carriage return still ends a line, and the file is written with CR LF.

" Whole texts of bytes, each byte one character (see s:VekBytes): valid UTF-8 (no overlong form, no
" surrogate, nothing past U+10FFFF), and valid CP949 (every byte of 128 or more the lead of a pair).
let s:utf8 = '\%#=2^\%(\_[\x01-\x7f]\|[\xc2-\xdf][\x80-\xbf]\|\%xe0[\xa0-\xbf][\x80-\xbf]'
      \ . '\|[\xe1-\xec\xee\xef][\x80-\xbf]\{2}\|\%xed[\x80-\x9f][\x80-\xbf]\|\%xf0[\x90-\xbf][\x80-\xbf]\{2}'
      \ . '\|[\xf1-\xf3][\x80-\xbf]\{3}\|\%xf4[\x80-\x8f][\x80-\xbf]\{2}\)*$'
let s:cp949 = '\%#=2^\%(\_[\x01-\x7f]\|[\x81-\xfe][\xa1-\xfe]\|[\x81-\xc5][\x41-\x5a\x61-\x7a\x81-\xa0]'
      \ . '\|\%xc6[\x41-\x52]\)*$'

" The file's bytes, each as one character, so that the patterns above see bytes, not characters: with
" 'encoding' UTF-8 each byte becomes the character of its value; a NUL is read as a line feed, which is
" ASCII as well. Empty when 'encoding' is neither UTF-8 nor a one-byte encoding.
function! s:VekBytes(file) abort
  let raw = join(readfile(a:file, 'b'), "\n")
  if &encoding ==# 'utf-8'
    return iconv(raw, 'latin1', 'utf-8')
  endif
  return &encoding =~# '^\%(latin1\|iso-8859-\d\+\|cp125\d\)$' ? raw : ''
endfunction

" 'ucs-bom', 'utf-8' or 'cp949', as the player reads File.
function! s:VekEncoding(file) abort
  let bytes = s:VekBytes(a:file)
  if bytes ==# ''
    " Nothing to tell from (an empty file, or an 'encoding' the patterns cannot look through).
    return 'ucs-bom,utf-8,cp949'
  endif
  if bytes =~# '^\%xef\%xbb\%xbf'
    return 'ucs-bom'
  endif
  if bytes !~# '[\x80-\xff]' || bytes =~# s:cp949
    return 'cp949'
  endif
  return bytes =~# s:utf8 ? 'utf-8' : 'cp949'
endfunction

function! s:VekBeforeRead() abort
  let s:saved = [&fileencodings, &fileformats]
  let file = expand('<afile>:p')
  let &fileencodings = filereadable(file) ? s:VekEncoding(file) : 'ucs-bom,utf-8,cp949'
  set fileformats=dos
endfunction

function! s:VekAfterRead() abort
  if exists('s:saved')
    let [&fileencodings, &fileformats] = s:saved
    unlet s:saved
  endif
  if &fileencoding !=# 'cp949' && !&bomb && search('[^\x00-\x7f]', 'nw') == 0
    setlocal fileencoding=cp949
  endif
endfunction

autocmd BufReadPre *.[Vv][Ee][Kk] call s:VekBeforeRead()
autocmd BufReadPost *.[Vv][Ee][Kk] call s:VekAfterRead()
autocmd BufNewFile *.[Vv][Ee][Kk] setlocal fileencoding=cp949 fileformat=dos
autocmd BufNewFile,BufRead *.[Vv][Ee][Kk] setfiletype vek
