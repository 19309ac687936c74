; A controller image for the CD-i boards' MC68HC05C8 parts: the main loop
; copies the free-running counter (through the alternate registers, which
; leave the overflow flag alone) into RAM, keeps a ring of its low bytes, a
; running sum and a loop count; the overflow interrupt counts wraps.
	.hc05
	.area CODE (ABS)
tcr = 0x12
tsr = 0x13
tr_hi = 0x18
tr_lo = 0x19
atr_hi = 0x1a
atr_lo = 0x1b
count_hi = 0x50
count_lo = 0x51
loops_hi = 0x52
loops_lo = 0x53
sum = 0x54
wraps = 0x55
ring = 0x60
ring_size = 0x40

	.org 0x0100
start:
	rsp
	clr *loops_hi
	clr *loops_lo
	clr *sum
	clr *wraps
	clrx
	lda #0x20		; overflow interrupt on
	sta *tcr
	cli
loop:
	lda *atr_hi		; latches the low byte of this moment
	sta *count_hi
	lda *atr_lo
	sta *count_lo
	sta ring,x
	add *sum
	sta *sum
	incx
	cpx #ring_size
	bne 1$
	clrx
1$:	inc *loops_lo
	bne loop
	inc *loops_hi
	bra loop

; status read, then the low byte of the main counter, clears the flag
overflow:
	lda *tsr
	lda *tr_hi
	lda *tr_lo
	inc *wraps
	rti

other:
	rti

	.org 0x1ff4
	.dw other, other, overflow, other, other	; SPI, SCI, timer, IRQ, SWI
	.dw start
