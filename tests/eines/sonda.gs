* Probe script of the GrADS tests: opens morvask.ctl in the current
* directory and prints, for each "T LON LAT" triple of its arguments, the
* value GrADS displays there. GrADS's exit status means nothing, so every
* answer is a marker line starting with SONDA.
function main(args)
  'open morvask.ctl'
  say 'SONDA OPEN 'sublin(result, 2)
  'q file'
  line = sublin(result, 5)
  say 'SONDA GRID 'subwrd(line, 3)' 'subwrd(line, 6)' 'subwrd(line, 12)
  'q dims'
  say 'SONDA LON 'sublin(result, 2)
  say 'SONDA LAT 'sublin(result, 3)
  k = 1
  while (subwrd(args, k) != '')
    t = subwrd(args, k)
    k1 = k + 1
    k2 = k + 2
    lon = subwrd(args, k1)
    lat = subwrd(args, k2)
    'set t 't
    'set lon 'lon
    'set lat 'lat
    'd z'
    v = 'ERROR'
    res = result
    i = 1
    line = sublin(res, 1)
    while (line != '')
      w = subwrd(line, 1)
      if (w = 'Result'); v = subwrd(line, 4); endif
      if (w = 'Low'); v = 'IOERROR'; endif
      i = i + 1
      line = sublin(res, i)
    endwhile
    say 'SONDA VAL 't' 'lon' 'lat' 'v
    k = k + 3
  endwhile
  say 'SONDA END'
  'quit'
