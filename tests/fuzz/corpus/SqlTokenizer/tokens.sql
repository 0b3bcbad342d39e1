SELECT "a ""b""", [c d], `e``f`, 'it''s', x'0A', 1.5e-3, ?2, :p /* x; y */ -- z
 ;