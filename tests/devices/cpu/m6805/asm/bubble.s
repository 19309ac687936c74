; Copies a 32-byte table from ROM to RAM and bubble-sorts it there,
; ascending and unsigned.
	.include "common.inc"
buffer = 0x40
count = 32
swapped = 0x60
limit = 0x61
held = 0x62

start:
	rsp
	ldx #count
1$:	lda table-1,x
	sta buffer-1,x
	decx
	bne 1$
	lda #count-1
	sta *limit
outer:
	clr *swapped
	clrx
inner:
	lda buffer,x
	cmp buffer+1,x
	bls 2$
	sta *held
	lda buffer+1,x
	sta buffer,x
	lda *held
	sta buffer+1,x
	inc *swapped
2$:	incx
	cpx *limit
	blo inner
	tst *swapped
	bne outer
done:
	bra done

table:
	.db 0x5a, 0x03, 0xff, 0x80, 0x7f, 0x00, 0x21, 0x9c
	.db 0x44, 0x44, 0x01, 0xfe, 0x10, 0xc3, 0x67, 0x2b
	.db 0x81, 0x90, 0x0f, 0xe0, 0x35, 0x7e, 0xa5, 0x02
	.db 0xb7, 0x58, 0x99, 0x11, 0x6d, 0xd2, 0x3c, 0x08

	.include "vectors.inc"
