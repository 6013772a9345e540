import type { ComponentChildren } from 'preact';
import { useId } from 'preact/hooks';
import './labelled_input.css';

export interface LabelledInputProps {
  label: string;
  placeholder?: string;
  value: string;
  onChange: (value: string) => void;
  type?: 'text' | 'url' | 'password';
  hint?: string;
  /** A small control drawn inside the field, at its right end. */
  children?: ComponentChildren;
}

/** A label, its one-line text field, and an optional hint under it. */
export function LabelledInput({ label, placeholder, value, onChange, type = 'text', hint, children }: LabelledInputProps) {
  const id = useId();
  const hintId = `${id}-hint`;
  return (
    <div class="labelled-input">
      <label class="labelled-input__label" for={id}>
        {label}
      </label>
      <div class="labelled-input__box">
        <input
          id={id}
          class={children ? 'labelled-input__field labelled-input__field--with-control' : 'labelled-input__field'}
          type={type}
          placeholder={placeholder}
          value={value}
          spellcheck={false}
          autocomplete="off"
          aria-describedby={hint ? hintId : undefined}
          onInput={(event) => onChange(event.currentTarget.value)}
        />
        {children}
      </div>
      {hint && (
        <p id={hintId} class="labelled-input__hint">
          {hint}
        </p>
      )}
    </div>
  );
}
