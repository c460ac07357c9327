" Vim file type detection for vek scripts: Main.Vek and every other *.Vek (any case), read and written as
" CP949 with CR LF line breaks, as the player reads them.
"
" 'fileencodings' and 'fileformats' are global and decide how a file is read before BufRead runs, so they
" are set for the one read (BufReadPre) and put back after it. The order follows the player's own: a text
" with a UTF-8 byte-order mark, or valid UTF-8 with a byte of 128 or more, is UTF-8 and stays so; anything
" else is CP949. A file with no byte of 128 or more is given CP949 for its writing, so that Korean typed
" into it later is saved as the player reads it. With 'fileformats' "dos" alone a line feed without a
" carriage return still ends a line, and the file is written with CR LF.
function! s:VekBeforeRead() abort
  let s:saved = [&fileencodings, &fileformats]
  set fileencodings=ucs-bom,utf-8,cp949 fileformats=dos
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
