" Vim file type detection for vek scripts: Main.Vek and every other *.Vek, read as CP949.
autocmd BufNewFile,BufRead *.Vek,*.vek,*.VEK setfiletype vek | setlocal fileencodings=ucs-bom,utf-8,cp949 fileformats=dos,unix
