; Nested subroutines: `rec` calls itself until it is `depth` levels deep
; (the test writes depth), stopping at `deep`, then returns level by level,
; counting at `ret`. When the calls pushed more than the stack holds, the
; first return address (to `after`) has been overwritten by the wrap and
; the last return lands at `ret` too: `how` tells which way it ended.
	.include "common.inc"
depth = 0x40
calls = 0x41
rets = 0x42
how = 0x43

start:
	rsp
	clr *calls
	clr *rets
	clr *how
	jsr rec
after:
	lda #1
	sta *how
done:
	bra done

rec:
	inc *calls
	lda *calls
	cmp *depth
	beq deep
	bsr rec
ret:
	inc *rets
	lda *rets
	cmp *depth
	bne 1$
	lda #2
	sta *how
	bra done
1$:	rts
deep:
	rts

	.include "vectors.inc"
